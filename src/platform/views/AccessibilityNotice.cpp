/*
 * Passes news about views to whoever listens: post goes out through the notification centre, while
 * name, selection and text changes each go to one replaceable observer, and nothing happens when
 * that is empty. An input can ask hearsText first, then use editBetween to turn two versions of
 * its text into the edit to report, counted in UTF-8 characters.
 */
#include "platform/views/AccessibilityNotice.h"

#include "platform/base/NoDestructor.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace zx {

namespace {

    std::function<void(View&)>& nameObserver()
    {
        // Not destroyed at exit, so a view that goes away late can still ask for it.
        static NoDestructor<std::function<void(View&)>> observer;
        return *observer;
    }

    std::function<void(View&)>& selectionObserver()
    {
        static NoDestructor<std::function<void(View&)>> observer;
        return *observer;
    }

    std::function<void(View&, const AccessibilityNotice::TextEvent&)>& textObserver()
    {
        static NoDestructor<std::function<void(View&, const AccessibilityNotice::TextEvent&)>> observer;
        return *observer;
    }

    bool isContinuation(char byte)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx: in é, bytes C3 A9, only A9 matches.
        return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    }
}

void AccessibilityNotice::post(Kind kind, const std::string& text)
{
    NotificationCenter::defaultCenter().post(
        kNotificationName, nullptr, PlistDict { { kKindKey, static_cast<std::int64_t>(kind) }, { kTextKey, text } });
}

void AccessibilityNotice::nameChanged(View& view)
{
    if (auto& observer = nameObserver())
        observer(view);
}

void AccessibilityNotice::setNameObserver(std::function<void(View&)> observer)
{
    nameObserver() = std::move(observer);
}

void AccessibilityNotice::selectionChanged(View& container)
{
    if (auto& observer = selectionObserver())
        observer(container);
}

void AccessibilityNotice::setSelectionObserver(std::function<void(View&)> observer)
{
    selectionObserver() = std::move(observer);
}

bool AccessibilityNotice::hearsText()
{
    return bool(textObserver());
}

void AccessibilityNotice::textChanged(View& view, const TextEvent& event)
{
    if (auto& observer = textObserver())
        observer(view, event);
}

void AccessibilityNotice::setTextObserver(std::function<void(View&, const TextEvent&)> observer)
{
    textObserver() = std::move(observer);
}

std::size_t AccessibilityNotice::characterOffset(const std::string& text, std::size_t bytes)
{
    // A count past the end is cut to the whole text.
    bytes = std::min(bytes, text.size());
    return std::size_t(
        std::count_if(text.begin(), text.begin() + std::ptrdiff_t(bytes), [](char c) { return !isContinuation(c); }));
}

std::optional<AccessibilityNotice::TextEvent> AccessibilityNotice::editBetween(
    const std::string& before, const std::string& after)
{
    if (before == after)
        return std::nullopt;
    std::size_t shortest = std::min(before.size(), after.size());
    // For cart and cat, head stops at 2 and tail at 1, giving offset 2, removed r and nothing
    // inserted.
    std::size_t head = 0;
    while (head < shortest && before[head] == after[head])
        ++head;
    // Whole characters only: a shared lead byte is not a shared character.
    while (head > 0 && (isContinuation(before[head]) || (head < after.size() && isContinuation(after[head]))))
        --head;
    // The tail may not reach into the head: aa and aaa share a head of 2, which leaves no tail and
    // one inserted a.
    std::size_t tail = 0;
    while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // C3 A9 and C4 A9 share their last byte but not a character, so the tail shrinks to 0.
    while (tail > 0 && isContinuation(before[before.size() - tail]))
        --tail;
    TextEvent edit;
    edit.offset = characterOffset(before, head);
    edit.removed = before.substr(head, before.size() - head - tail);
    edit.inserted = after.substr(head, after.size() - head - tail);
    return edit;
}
}
