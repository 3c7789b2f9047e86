// Chosen fields of every friend of the player, for the friend picker.
#include "core/services/social/fbr_friendlist.h"

#include "core/platform/xmlnode.h"
#include "core/services/social/facebookmanager.h"

#include <cstring>

namespace WYFacebook {

// Asks for a chosen set of fields for the player's friends and stores the answer as one map per
// friend. The constructor joins the field names into the query, and ReadReply later uses the same
// set to pick values out of each row, so both sides agree on the fields.
TFBR_FriendList::TFBR_FriendList(const std::set<TString>& fieldNames) : mFieldNames(fieldNames)
{
    TFacebookManager* manager = TFacebookManager::Instance();
    TString fields;
    for (const TString& name : mFieldNames) {
        // A comma goes before every name but the first, so "name" and "uid" give "name,uid".
        if (!fields.IsEmpty())
            fields.AppendChar(',');
        fields.Append(name);
    }
    GetParameters()["method"] = "Fql.query";
    GetParameters()["session_key"] = manager->GetSessionKey();
    GetParameters()["query"] =
        TString::Format("SELECT %s FROM user WHERE uid IN (select uid2 FROM friend WHERE uid1=%s)", fields.CStr(),
                        manager->GetUserId().CStr());
}

void TFBR_FriendList::OnResponse()
{
    ReadReply(GetReplyText());
}

void TFBR_FriendList::ReadReply(const char* text)
{
    TXmlNode document;
    document.ParseText(text);
    TXmlNode* response = document.FindChild("Fql_query_response");
    if (!response)
        return;
    TString name;
    TXmlNode* child = nullptr;
    response->RewindChildren();
    while (response->NextChild(name, child)) {
        if (std::strcmp(name.CStr(), "user") != 0)
            continue;
        // Rows are appended to those already held, so reading a second reply extends the list.
        TRow& row = mRows.emplace_back();
        for (const TString& field : mFieldNames)
            row[field] = child->GetChildText(field.CStr());
    }
}

} // namespace WYFacebook
