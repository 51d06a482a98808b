/*
 * Builds the help dialog from its layout file, fills two text widgets from the help table and
 * stacks those that got a text in one column, which UIHelpScroll then moves. init() fails when the
 * base layer or the layout fails, while a missing title, page or back button is passed over. The
 * pages are measured after their texts are set, and the scroller is attached last because it reads
 * the finished height.
 */
#include "ui/UIHelp.h"

#include <new>
#include <string>
#include <vector>

#include "data/JsonManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using engine::TouchEventType;

namespace {

constexpr const char* kLayoutFile = "ui_file/ui_help.csb";
// Fixed strings, the same in both languages.
constexpr const char* kTitle = "Help";
constexpr const char* kBackTitle = "返回";

constexpr int kTitleText = 401;
constexpr int kPageTexts[] = {501, 502};
constexpr int kPageIds[] = {1, 2};
constexpr int kScrollArea = 601;
constexpr int kScrollContent = 602;
constexpr int kScrollBar = 603;

// Room above the first page, between the pages and under the last one.
constexpr float kPageMargin = 14;
constexpr float kPageGap = 28;

}  // namespace

UIHelp* UIHelp::create() { return engine::initAndAutorelease(new (std::nothrow) UIHelp()); }

bool UIHelp::init() {
    if (!UIBaseLayer::init()) return false;
    removeShade();
    if (!loadLayout(kLayoutFile)) return false;

    if (auto* title = dynamic_cast<engine::Text*>(findInPanel(kTitleText))) title->setString(kTitle);
    fillPages();
    if (engine::Button* back = wireCloseButton()) back->setTitleText(kBackTitle);

    createBeginAni();
    createTouchClose();
    return true;
}

void UIHelp::fillPages() {
    engine::Node* content = findInPanel(kScrollContent);
    std::vector<engine::Text*> shown;
    for (size_t i = 0; i < std::size(kPageTexts); ++i) {
        auto* page = dynamic_cast<engine::Text*>(findInPanel(kPageTexts[i]));
        if (page == nullptr) continue;
        page->setString(JsonManager::getInstance()->getHelpStringWithID(kPageIds[i]));
        page->setVisible(!page->getString().empty());
        if (page->isVisible()) shown.push_back(page);
    }
    // Without a content node the texts are set, but neither stacked nor made to scroll.
    if (content == nullptr) return;

    // Top to bottom: margin, page, gap, page, margin (y grows upwards).
    float height = kPageMargin;
    for (engine::Text* page : shown) height += page->getContentSize().height + kPageGap;
    // The loop adds a gap after the last page too, which is swapped here for the bottom margin:
    // pages 300 and 200 high give 14 + 328 + 228 - 28 + 14 = 556.
    height += kPageMargin - (shown.empty() ? 0 : kPageGap);
    content->setContentSize({content->getContentSize().width, height});
    float top = height - kPageMargin;
    for (engine::Text* page : shown) {
        // Anchored at the top edge, so a page's y is its top: 542, then 214 in that example.
        page->setAnchorPoint({0, 1});
        page->setPositionY(top);
        top -= page->getContentSize().height + kPageGap;
    }
    _scroll.attach(dynamic_cast<engine::Layout*>(findInPanel(kScrollArea)), content, findInPanel(kScrollBar));
}
