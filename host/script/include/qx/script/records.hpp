// What a display saw that a screen would have shown: message boxes, calls of delayScreenUpdates
// and mouse shapes, for tests and the scripted user to read. Every display keeps one Records and
// records into it from its Display calls, so that all of them record alike.
#pragma once

#include <cstddef>
#include <vector>

#include "qx/display.hpp"
#include "qx/values.hpp"

namespace qx::script {

// A message box as a display recorded it.
struct MessageRecord {
    MessageKind kind;
    String title;
    String text;
};

// Only the latest are kept, at least kRecordsKept of each, so that a session of any length keeps
// its memory flat.
inline constexpr std::size_t kRecordsKept = 1024;

class Records {
public:
    // Each returns what it recorded, which stays good until the next record of its kind.
    const MessageRecord& message(MessageKind kind, const String& title, const String& text);
    void delayCall(bool hold) { keep(delayCalls_, hold); }
    void mouseShape(MouseShape shape) { keep(mouseShapes_, shape); }

    const std::vector<MessageRecord>& messages() const { return messages_; }
    const std::vector<bool>& delayCalls() const { return delayCalls_; }
    const std::vector<MouseShape>& mouseShapes() const { return mouseShapes_; }
    void clear();

private:
    template <class T>
    static void keep(std::vector<T>& records, T entry) {
        if (records.size() >= 2 * kRecordsKept)
            records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(kRecordsKept));
        records.push_back(std::move(entry));
    }

    std::vector<MessageRecord> messages_;
    std::vector<bool> delayCalls_;
    std::vector<MouseShape> mouseShapes_;
};

}  // namespace qx::script
