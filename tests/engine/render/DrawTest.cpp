// The draw walk, read back from the pixels of a software-rendered frame:
// draw order, negative z, clipping, opacity and tint, widgets' parts,
// rotation and the letterbox.
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

class DrawTest : public RenderTest {
  protected:
    void SetUp() override {
        // The base class is set up first and torn down last, so the scene is built and released
        // while what the base provides is in place.
        RenderTest::SetUp();
        writePicture("white.png", 40, 40, {255, 255, 255, 255});
        _scene = Scene::create();
        _scene->retain();
    }
    void TearDown() override {
        _scene->release();
        RenderTest::TearDown();
    }

    // The position is in the parent's coordinates; without a parent the sprite goes straight into
    // the scene. The returned pointer carries no extra reference, so it is good only while
    // something else, such as the tree, holds the sprite.
    Sprite* place(const std::string& file, Vec2 position, Node* parent = nullptr, int z = 0) {
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(position);
        (parent ? parent : _scene)->addChild(sprite, z);
        return sprite;
    }

    Scene* _scene = nullptr;
    Frame _frame{100, 100};
};

TEST_F(DrawTest, LaterAndHigherZDrawOnTop) {
    Sprite* red = place("red.png", {50, 50});
    Sprite* blue = place("blue.png", {50, 50});
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 50), 0, 0, 255)) << "the newer of equal z-orders is on top";

    red->setZOrder(1);
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 50), 255, 0, 0));

    blue->setZOrder(1);  // a new z-order makes it the newest among its equals
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 50), 0, 0, 255));
}

TEST_F(DrawTest, NegativeZChildrenDrawUnderTheirParent) {
    Sprite* parent = place("red.png", {50, 50});
    // The picture is 40 by 60 and a child's coordinates start at its parent's lower left corner,
    // here (30, 20). So (20, 30) puts blue's centre at (50, 50), right over red's.
    Sprite* under = place("blue.png", {20, 30}, parent, -1);
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 50), 255, 0, 0)) << describe(_frame.at(50, 50));

    under->setZOrder(0);
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 50), 0, 0, 255));
}

TEST_F(DrawTest, ClippingLayoutsClipTheirChildrenAndNest) {
    Layout* outer = Layout::create();
    outer->setContentSize(Size(30, 30));
    outer->setPosition(20, 20);  // clips to x, y in 20..50
    outer->setClippingEnabled(true);
    _scene->addChild(outer);
    place("red.png", {30, 30}, outer);  // covers x 30..70, y 20..80

    _frame.draw(_scene);
    // The two black points below lie on the picture itself, so nothing but the clip can keep them
    // empty: 60 is beyond the clip's edge at 50, once in x and once in y.
    EXPECT_TRUE(isColor(_frame.at(40, 40), 255, 0, 0));
    EXPECT_TRUE(isColor(_frame.at(60, 40), 0, 0, 0)) << "outside the clip";
    EXPECT_TRUE(isColor(_frame.at(40, 60), 0, 0, 0)) << "outside the clip";

    Layout* inner = Layout::create();
    inner->setContentSize(Size(30, 30));
    inner->setPosition(15, 15);  // clips to 35..65 in the window, 35..50 inside the outer clip
    inner->setClippingEnabled(true);
    outer->addChild(inner, 1);
    // The offsets add up to a centre at 20 + 15 + 10 = 45 in the window. The scale makes the
    // picture reach past both clips, so the clips decide where it ends.
    Sprite* blue = place("blue.png", {10, 10}, inner);
    blue->setScale(3);
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(45, 45), 0, 0, 255));
    EXPECT_TRUE(isColor(_frame.at(32, 40), 255, 0, 0)) << "left of the inner clip";
    EXPECT_TRUE(isColor(_frame.at(55, 45), 0, 0, 0)) << "inside the inner clip, outside the outer one";

    // With the outer clip off, the inner one alone still allows 35..65, so x = 60 now shows blue.
    outer->setClippingEnabled(false);
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(60, 40), 0, 0, 255));
}

TEST_F(DrawTest, OpacityCascadesOnlyWhereTheParentSaysSo) {
    struct Case {
        uint8_t parentOpacity;
        bool cascade;
        uint8_t childOpacity;
        uint8_t expectedRed;
    };
    // The child's own opacity applies in each case; the parent's joins in only with cascade on. So
    // 128 over 128 gives 128 * 128 / 255, about 64, while {128, false, 255} stays at 255. Over the
    // black frame, red's brightness equals the resulting opacity.
    const Case cases[] = {
        {255, false, 128, 128}, {128, true, 255, 128}, {128, false, 255, 255},
        {128, true, 128, 64},   {0, true, 255, 0},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so the previous parent and its child must go first.
        _scene->removeAllChildren();
        Node* parent = Node::create();
        parent->setOpacity(c.parentOpacity);
        parent->setCascadeOpacityEnabled(c.cascade);
        _scene->addChild(parent);
        place("red.png", {50, 50}, parent)->setOpacity(c.childOpacity);
        _frame.draw(_scene);
        Pixel p = _frame.at(50, 50);
        EXPECT_TRUE(isColor(p, c.expectedRed, 0, 0)) << int(c.parentOpacity) << " " << c.cascade << " "
                                                     << int(c.childOpacity) << " gave " << describe(p);
    }
}

TEST_F(DrawTest, TintInvisibilityAndAdditiveBlending) {
    Sprite* tinted = place("white.png", {25, 50});
    tinted->setColor(Color3B(0, 200, 0));
    // Shows that the tint belongs to the sprite and does not stay on the shared picture. It is
    // checked at y = 90, and its lower edge at 65 keeps it clear of the hidden sprites' point at y
    // = 50.
    place("white.png", {75, 85});  // the same picture untinted in the same frame
    Sprite* hidden = place("white.png", {75, 50});
    Node* hiddenParent = Node::create();
    _scene->addChild(hiddenParent);
    place("white.png", {75, 50}, hiddenParent);
    hidden->setVisible(false);
    hiddenParent->setVisible(false);
    place("red.png", {50, 20});
    place("halfwhite.png", {50, 20})->setAdditiveBlending(true);

    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(25, 50), 0, 200, 0));
    EXPECT_TRUE(isColor(_frame.at(75, 90), 255, 255, 255));
    EXPECT_TRUE(isColor(_frame.at(75, 50), 0, 0, 0)) << "invisible nodes and subtrees draw nothing";
    EXPECT_TRUE(isColor(_frame.at(50, 20), 255, 128, 128)) << describe(_frame.at(50, 20));
}

TEST_F(DrawTest, RotatedPicturesDrawAsRotatedQuads) {
    Sprite* sprite = place("red.png", {50, 50});
    sprite->setRotation(45);
    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 50), 255, 0, 0));
    // Upright, the picture would cover x 30..70 and y 20..80, so (32, 22) would be red. The check
    // after it accepts either direction of turning: 17 along both axes is about 24 from the
    // centre, more than the half-width of 20 and less than the half-height of 30.
    EXPECT_TRUE(isColor(_frame.at(32, 22), 0, 0, 0)) << "the unrotated corner is empty";
    // Along the rotated long axis, beyond the unrotated half-width of 20.
    EXPECT_TRUE(isColor(_frame.at(50 + 17, 50 + 17), 255, 0, 0) ||
                isColor(_frame.at(50 - 17, 50 + 17), 255, 0, 0));
}

TEST_F(DrawTest, WidgetsDrawTheirPartsWithTheirDisplayedOpacityAndTint) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 50));
    panel->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    panel->setBackgroundColor(Color3B(0, 0, 255));
    panel->setBackgroundColorOpacity(128);
    _scene->addChild(panel);
    Button* button = Button::create("white.png");
    button->setPosition(75, 75);
    // The tint is set on the button's inner picture, not on the button, so the part's own colour
    // must survive being drawn through the widget.
    button->getRendererNormal()->setColor(Color3B(0, 255, 0));
    _scene->addChild(button);
    Node* faded = Node::create();
    faded->setOpacity(128);
    // The image keeps its own full opacity; it is drawn at 128 only because its parent passes its
    // opacity down.
    faded->setCascadeOpacityEnabled(true);
    _scene->addChild(faded);
    ImageView* image = ImageView::create("white.png");
    image->setPosition(25, 75);
    faded->addChild(image);

    _frame.draw(_scene);
    EXPECT_TRUE(isColor(_frame.at(50, 25), 0, 0, 128)) << describe(_frame.at(50, 25));
    EXPECT_TRUE(isColor(_frame.at(75, 75), 0, 255, 0));
    EXPECT_TRUE(isColor(_frame.at(25, 75), 128, 128, 128)) << describe(_frame.at(25, 75));

    panel->setOpacity(128);  // the node's opacity multiplies the background's own
    panel->setBackgroundImage("red.png");
    _frame.draw(_scene);
    // Away from the centred picture just the colour shows, at 128 * 128 / 255, about 64. At the
    // centre, red at opacity 128 lies over that: red becomes 128, and about half of the 64 blue
    // shows through, which is 32.
    EXPECT_TRUE(isColor(_frame.at(5, 5), 0, 0, 64)) << describe(_frame.at(5, 5));
    EXPECT_TRUE(isColor(_frame.at(50, 25), 128, 0, 32, 4))
        << "picture centred over the colour" << describe(_frame.at(50, 25));
}

TEST_F(DrawTest, TextIsDrawnInItsColourWithItsAlpha) {
    Text* text = Text::create("HHHH", "Arial", 40);
    text->setPosition(50, 50);
    text->setTextColor(Color4B(255, 0, 0, 128));
    _scene->addChild(text);
    _frame.draw(_scene);

    // Where the strokes fall depends on the font, so the test searches the whole frame for the
    // brightest pixel instead of probing a fixed one. A fully covered pixel at alpha 128 over
    // black reads about 128.
    int brightest = 0, otherChannels = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            Pixel p = _frame.pixel(x, y);
            brightest = std::max(brightest, int(p.r));
            otherChannels = std::max({otherChannels, int(p.g), int(p.b)});
        }
    }
    EXPECT_NEAR(brightest, 128, 3);
    EXPECT_EQ(otherChannels, 0);
}

TEST_F(DrawTest, WrappedTextIsAlignedInsideItsArea) {
    struct Case {
        TextAlignment alignment;
        int minLeft, maxLeft;  // where the first lit column may be, in a 100-pixel area
    };
    // The area is as wide as the frame and centred in it, so columns of the area and of the frame
    // are the same. The ranges leave room for differences between fonts.
    const Case cases[] = {
        {TextAlignment::Left, 0, 5}, {TextAlignment::Center, 30, 45}, {TextAlignment::Right, 60, 90}};
    for (const Case& c : cases) {
        _scene->removeAllChildren();
        Text* text = Text::create("III", "Arial", 30);
        text->setTextAreaSize(Size(100, 0));
        text->setTextHorizontalAlignment(c.alignment);
        text->setPosition(50, 50);
        _scene->addChild(text);
        _frame.draw(_scene);
        // 100 stands for "nothing lit yet" and also ends the outer loop at the first lit column.
        // If no text is drawn it stays 100, which is above even the upper limit of 90 for right
        // alignment.
        int left = 100;
        for (int x = 0; x < 100 && left == 100; ++x) {
            for (int y = 0; y < 100; ++y) {
                if (_frame.pixel(x, y).r > 128) left = x;
            }
        }
        EXPECT_GE(left, c.minLeft) << int(c.alignment);
        EXPECT_LE(left, c.maxLeft) << int(c.alignment);
    }
}

// Lit columns of a frame: the width the drawn text covers, in pixels.
int litWidth(const Frame& frame, int width, int height) {
    // Both ends start outside the frame on the wrong side, so the first lit pixel sets both. A
    // frame with nothing lit gives a negative width: -100 for a width of 100.
    int left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (frame.pixel(x, y).r > 128) left = std::min(left, x), right = std::max(right, x);
        }
    }
    return right - left + 1;
}

TEST_F(DrawTest, TextIsMadeAtTheFrameScaleAndKeepsItsSizeInPoints) {
    Label* label = Label::createWithSystemFont("Moves 88", "Arial", 20);
    label->setPosition(50, 50);
    _scene->addChild(label);
    // Read before the first draw, so that a change of size made by drawing at another scale would
    // be caught.
    const Size inPoints = label->getContentSize();
    _frame.draw(_scene);
    int narrow = litWidth(_frame, 100, 100);

    // 200 pixels for 100 design points is a scale of 2. The scene and the label stay the same, so
    // the text has to follow the frame it is drawn into.
    Frame doubled(200, 200, Size(100, 100));
    doubled.draw(_scene);
    EXPECT_EQ(label->getContentSize(), inPoints);
    EXPECT_NEAR(litWidth(doubled, 200, 200), 2 * narrow, 4);
    // Made at 40 pixels rather than blown up from 20: a blown-up picture has
    // its columns in equal pairs, at one of the two phases.
    int unequalPairs[2] = {0, 0};
    // Phase 0 compares columns 0 and 1, 2 and 3, and so on; phase 1 compares 1 and 2, 3 and 4.
    // Simple doubling would leave no unequal pair in one of the phases, so the smaller count is
    // the one that has to be large.
    for (int phase = 0; phase < 2; ++phase) {
        for (int y = 0; y < 200; ++y) {
            for (int x = phase; x + 1 < 200; x += 2) {
                unequalPairs[phase] += doubled.pixel(x, y).r != doubled.pixel(x + 1, y).r;
            }
        }
    }
    EXPECT_GT(std::min(unequalPairs[0], unequalPairs[1]), 20);
}

// The caches keep pictures for the life of the process, renderers come and go
// (screenshots, a resized window): a picture must never reuse a texture that
// died with an earlier renderer, even one at the same address (such a read of
// freed memory often goes unseen: valgrind shows it).
TEST_F(DrawTest, PicturesOutliveTheRenderersThatDrewThem) {
    place("red.png", {50, 50});
    Label* label = Label::createWithSystemFont("HH", "Arial", 40);
    label->setPosition(50, 20);
    _scene->addChild(label);
    for (int round = 0; round < 3; ++round) {
        // On the heap and destroyed at the end of each round, so that the next round's frame may
        // well get the same address.
        auto frame = std::make_unique<Frame>(100, 100);
        Frame other(100, 100);  // two live renderers drawing in turn, as a screenshot does
        // The first frame is drawn again after another one, so what a picture holds for one
        // renderer must survive a draw by a different one. _frame lives through all the rounds and
        // meets the same pictures after other renderers have died.
        for (Frame* target : {frame.get(), &other, frame.get(), &_frame}) {
            target->draw(_scene);
            EXPECT_TRUE(isColor(target->at(50, 50), 255, 0, 0)) << "round " << round;
        }
    }
}

TEST(LetterboxTest, TallDesignInAWideFrameHasBarsAtTheSides) {
    Frame frame(768, 1024, Size(640, 1136));  // scale 1024/1136: the design is about 577 pixels wide
    Scene* scene = Scene::create();
    scene->retain();
    Layout* table = Layout::create();
    table->setContentSize(Size(640, 1136));
    table->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    table->setBackgroundColor(Color3B(255, 255, 255));
    scene->addChild(table);
    Layout* outside = Layout::create();  // beyond the design's left edge: must not paint the bar
    // At the frame's scale this is about 54 pixels wide and ends at the design's left edge near
    // pixel 95, so it covers the bar at pixel 90, which is checked below.
    outside->setContentSize(Size(60, 1136));
    outside->setPosition(-60, 0);
    outside->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    scene->addChild(outside);
    Layout* bottom = Layout::create();
    bottom->setContentSize(Size(640, 100));
    bottom->setBackgroundColorType(Layout::BackgroundColorType::Solid);
    bottom->setBackgroundColor(Color3B(255, 0, 0));
    scene->addChild(bottom);
    frame.draw(scene);

    EXPECT_TRUE(isColor(frame.pixel(5, 512), 0, 0, 0));
    // The design spans about 95.5 to 672.5, as (768 - 577) / 2 is 95.5. Pixels 90 and 678 are
    // therefore just inside the two bars, where a small error in the offset or the scale would
    // show.
    EXPECT_TRUE(isColor(frame.pixel(90, 512), 0, 0, 0));
    EXPECT_TRUE(isColor(frame.pixel(384, 512), 255, 255, 255));
    EXPECT_TRUE(isColor(frame.pixel(678, 512), 0, 0, 0));
    EXPECT_TRUE(isColor(frame.pixel(762, 512), 0, 0, 0));
    // pixel() counts rows from the top. The strip is 100 * 1024 / 1136, about 90 pixels high, so
    // it fills the rows from about 934 down and row 1010 is inside it.
    EXPECT_TRUE(isColor(frame.pixel(384, 1010), 255, 0, 0)) << "design y goes up: y 0..100 is at the bottom";
    EXPECT_TRUE(isColor(frame.pixel(384, 10), 255, 255, 255));
    scene->release();
    AutoreleasePool::getInstance().drain();  // the pool still holds the scene: no frame ended here
}

}  // namespace
}  // namespace engine::test
