// Plays a script line by line as the lines arrive (standard input may be
// another program writing one command, reading the answer, writing the
// next). Touches go to the engine's touch dispatcher with the running scene;
// frames and screenshots go through the host's FrameDriver.
#pragma once

#include <istream>
#include <string>

#include "host/FrameDriver.h"
#include "host/ScriptCommand.h"

namespace host {

class ScriptPlayer {
  public:
    enum class Outcome {
        Finished,  // the script ran to its end
        Ended,     // `quit`, or the game ended the engine
        BadLine,   // the error names the line
    };

    explicit ScriptPlayer(FrameDriver& driver) : _driver(driver) {}

    // On BadLine `error` reads "script line N: ...".
    Outcome play(std::istream& lines, std::string& error);

  private:
    void execute(const ScriptCommand& command);
    void touchThenFrame(ScriptCommand::Kind phase, float x, float y);
    void drag(const ScriptCommand& command);

    FrameDriver& _driver;
};

}  // namespace host
