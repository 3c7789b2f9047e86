#pragma once
// Recent stories of the player's friends who use the game, and of the
// game's fan page, newest first.
#include "core/services/social/facebookrequest.h"

#include <vector>

class TXmlNode;

namespace WYFacebook {

struct TFeedStory {
    TString mActorId;
    TString mName;
    TString mPictureUrl;
    TString mCreatedTime;  // decimal seconds
    TString mCaption;
    TString mMessage;
    int mKind = 0;  // 0 a friend's story, 1 a fan's on the fan page, 2 the fan page's own
};

class TFBR_FriendFeed : public TFacebookRequestClass<TFBR_FriendFeed> {
public:
    static constexpr char kClassName[] = "TFBR_FriendFeed";

    // An empty fan-page id asks for friends' stories only.
    TFBR_FriendFeed(const TString& fanPageId, int limit);
    void OnResponse() override;
    // Adds the stories of a reply text.
    void ReadReply(const char* text);

    // Each actor's newest post with a message or caption, for the users
    // that are known, appended to target with the kind and sorted newest
    // first. Null result sets give nothing.
    void CollectStories(TXmlNode* users, TXmlNode* posts, std::vector<TFeedStory>& target, int kind);

    const std::vector<TFeedStory>& GetStories() const { return mStories; }

private:
    std::vector<TFeedStory> mStories;
    TString mFanPageId;
    int mLimit;
};

} // namespace WYFacebook
