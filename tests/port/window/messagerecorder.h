#pragma once
// A window procedure that keeps what it was sent, and the posted messages
// a window holds.
#include "port/window/nativewindow.h"

#include <vector>

class TMessageRecorder : public TNativeMessageHandler {
public:
    void WindowProc(const TNativeMessage& message) override { mSent.push_back(message); }
    std::vector<TNativeMessage> mSent;
};

inline std::vector<TNativeMessage> DrainMessages(TNativeWindow& window)
{
    std::vector<TNativeMessage> posted;
    TNativeMessage message;
    while (window.TakeMessage(message))
        posted.push_back(message);
    return posted;
}

inline std::vector<unsigned> MessageIds(const std::vector<TNativeMessage>& messages)
{
    std::vector<unsigned> ids;
    for (const TNativeMessage& message : messages)
        ids.push_back(message.id);
    return ids;
}
