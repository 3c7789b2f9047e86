#pragma once
// A post to the player's wall: a message with an attachment describing the
// game event, optional action links and an optional target.
#include "core/services/social/facebookrequest.h"

class TLuaTable;

namespace WYFacebook {

class TFBR_StreamPost : public TFacebookRequestClass<TFBR_StreamPost> {
public:
    static constexpr char kClassName[] = "TFBR_StreamPost";

    // The parameters are the given map plus the method, session and message.
    TFBR_StreamPost(const TString& message, const TParameterMap& parameters);
    void OnResponse() override;
};

// A post's parameters from a script table. Pairs whose key and value are
// not both texts or numbers, local keys and empty values are skipped;
// "action_links" and "target_id" become parameters of their own; every other
// key becomes a member of the JSON "attachment" object, "media" and
// "properties" as the JSON value the script built, the rest as JSON strings.
TParameterMap MakeStreamPostParameters(TLuaTable* table);

// Appends the text as a complete JSON string, quotes included.
void AppendJsonString(TString& out, const TString& text);

// Queues a stream post and keeps it; answers its id.
int PostNewsStream(TString message, TLuaTable* table);

} // namespace WYFacebook
