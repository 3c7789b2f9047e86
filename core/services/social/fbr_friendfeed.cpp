// Recent stories of the player's friends who use the game, and of the game's
// fan page, newest first.
#include "core/services/social/fbr_friendfeed.h"

#include "core/platform/gamestate.h"
#include "core/platform/xmlnode.h"
#include "core/services/social/facebookmanager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace WYFacebook {

namespace {

// Builds one multiquery for friends' posts and, when a fan page is given, that page's posts, then
// turns the reply into a list of stories. The constructor gives each query a name. ReadReply files
// the result sets under those same names and hands them in pairs of authors and posts to
// CollectStories, which joins them on the actor id. Friends' stories enter mStories first, and fan
// stories only fill the room left under mLimit. Nothing clears mStories, so a second reply adds to
// the first.
const char* const kResultNames[] = {"friends", "streams", "fans", "fanstreams", "fanpage"};

// Decimal texts without leading zeros: the longer is the larger.
bool IsNewer(const TFeedStory& a, const TFeedStory& b)
{
    // The length decides first because plain text order would put "999999999" above "1000000000",
    // though the second is the later time.
    if (a.mCreatedTime.Length() != b.mCreatedTime.Length())
        return a.mCreatedTime.Length() > b.mCreatedTime.Length();
    return a.mCreatedTime.Compare(b.mCreatedTime) > 0;
}

} // namespace

TFBR_FriendFeed::TFBR_FriendFeed(const TString& fanPageId, int limit) : mFanPageId(fanPageId), mLimit(limit)
{
    TFacebookManager* manager = TFacebookManager::Instance();
    const TString userId = manager->GetUserId();
    const char* user = userId.CStr();
    // The text opens a JSON object and leaves it open, so that the fan-page queries can be added
    // as further members before the closing brace. "#friends" refers to the result of the query of
    // that name, which limits the posts to people in that set.
    TString query = TString::Format(
        "\t\t{\"friends\":\"SELECT uid,name,pic_small FROM user WHERE is_app_user and uid IN (select uid2 FROM friend "
        "WHERE uid1=%s) or uid=%s\",\t\t \"streams\":\"SELECT post_id, actor_id, message, attachment, created_time "
        "FROM stream WHERE app_id=%s and source_id IN (SELECT uid FROM #friends) ORDER BY created_time DESC LIMIT "
        "%d\"",
        user, user, manager->GetApplicationId().CStr(), limit);
    if (!fanPageId.IsEmpty()) {
        const char* page = fanPageId.CStr();
        query.Append(TString::Format(
            ",\"fanstreams\":\"SELECT post_id, actor_id, message, attachment, created_time FROM stream WHERE "
            "source_id = %sORDER BY created_time DESC LIMIT %d\""
            ",\"fans\":\"SELECT uid,name,pic_small FROM user WHERE uid IN (select actor_id FROM #fanstreams)\""
            ",\"fanpage\":\"SELECT page_id,name,pic_small FROM page WHERE page_id=%s \"",
            page, limit, page));
    }
    query.AppendChar('}');
    GetParameters()["method"] = "Fql.multiquery";
    GetParameters()["session_key"] = manager->GetSessionKey();
    GetParameters()["queries"] = query;
}

void TFBR_FriendFeed::OnResponse()
{
    ReadReply(GetReplyText());
}

void TFBR_FriendFeed::ReadReply(const char* text)
{
    TXmlNode document;
    document.ParseText(text);
    TXmlNode* response = document.FindChild("Fql_multiquery_response");
    if (!response)
        return;
    // The map holds pointers into the parsed document, so it is of use only during this call;
    // CollectStories copies the texts it keeps. A known result without a row set is stored as
    // null, which still counts as present below.
    std::map<std::string, TXmlNode*> results;
    TString name;
    TXmlNode* child = nullptr;
    response->RewindChildren();
    while (response->NextChild(name, child)) {
        const TString resultName = child->GetChildText("name");
        for (const char* known : kResultNames) {
            if (std::strcmp(resultName.CStr(), known) == 0)
                results[known] = child->FindChild("fql_result_set");
        }
    }
    const auto rows = [&results](const char* result) {
        const auto found = results.find(result);
        return found != results.end() ? found->second : nullptr;
    };
    if (results.count("friends") && results.count("streams"))
        CollectStories(rows("friends"), rows("streams"), mStories, 0);
    if (results.count("fans") && results.count("fanstreams")) {
        std::vector<TFeedStory> fanStories;
        CollectStories(rows("fans"), rows("fanstreams"), fanStories, 1);
        // The page's posts are walked a second time, now against the page's own row. The page's id
        // is matched with "page_id" here, so its own posts get a name and the other actors stay
        // nameless and drop out.
        if (results.count("fanpage"))
            CollectStories(rows("fanpage"), rows("fanstreams"), fanStories, 2);
        // With a limit of 5 and 3 friends' stories, only the 2 newest fan stories are added, after
        // the friends' ones and not merged among them by time.
        for (const TFeedStory& story : fanStories) {
            if (static_cast<int>(mStories.size()) >= mLimit)
                break;
            mStories.push_back(story);
        }
    }
}

void TFBR_FriendFeed::CollectStories(TXmlNode* users, TXmlNode* posts, std::vector<TFeedStory>& target, int kind)
{
    std::map<TString, TFeedStory> byActor;
    TString name;
    TXmlNode* row = nullptr;
    if (posts) {
        // The same post set can be passed in twice, so the walk has to start again from its first
        // child.
        posts->RewindChildren();
        // The limit counts distinct actors, including those who later turn out to have no user
        // row, so fewer stories than the limit may come out.
        while (static_cast<int>(byActor.size()) < mLimit && posts->NextChild(name, row)) {
            const TString actor = row->GetChildText("actor_id");
            // The first usable post of an actor wins. It is the newest because the query asks for
            // descending creation time.
            if (byActor.count(actor))
                continue;
            TFeedStory story;
            story.mActorId = actor;
            story.mMessage = row->GetChildText("message");
            if (TXmlNode* attachment = row->FindChild("attachment"))
                story.mCaption = attachment->GetChildText("caption");
            // The actor is not recorded here, so an older post of theirs that has a message or
            // caption can still be taken.
            if (story.mMessage.IsEmpty() && story.mCaption.IsEmpty())
                continue;
            story.mCreatedTime = row->GetChildText("created_time");
            story.mKind = kind;
            byActor.emplace(actor, story);
        }
    }
    if (users) {
        users->RewindChildren();
        while (users->NextChild(name, row)) {
            const auto found = byActor.find(row->GetChildText(kind == 2 ? "page_id" : "uid"));
            if (found == byActor.end())
                continue;
            found->second.mName = row->GetChildText("name");
            found->second.mPictureUrl = row->GetChildText("pic_small");
        }
    }
    EnsureStateKey("FBReceivedFriendStories");
    EnsureStateKey("FBReceivedFanStories");
    for (const auto& [actor, story] : byActor) {
        // A name comes only from a matching user or page row, so an empty one marks an actor who
        // was not found there.
        if (story.mName.IsEmpty())
            continue;
        target.push_back(story);
        // This runs once for each story appended, before ReadReply applies its limit, so fan
        // stories cut there have already been reported. Kinds 1 and 2 share one key.
        TGameState::Instance()->SetState(kind == 0 ? "++FBReceivedFriendStories" : "++FBReceivedFanStories",
                                         TString());
    }
    // The whole target is sorted, including stories from an earlier call, which puts the page's
    // own posts among the fans' by time. Equal times keep their order.
    std::stable_sort(target.begin(), target.end(), IsNewer);
}

} // namespace WYFacebook
