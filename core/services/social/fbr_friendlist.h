#pragma once
// Chosen fields of every friend of the player, for the friend picker.
#include "core/services/social/facebookrequest.h"

#include <map>
#include <set>
#include <vector>

namespace WYFacebook {

class TFBR_FriendList : public TFacebookRequestClass<TFBR_FriendList> {
public:
    static constexpr char kClassName[] = "TFBR_FriendList";
    using TRow = std::map<TString, TString>;

    explicit TFBR_FriendList(const std::set<TString>& fieldNames);
    void OnResponse() override;
    // One row per friend in a reply text: every field asked for, empty when
    // the reply lacks it.
    void ReadReply(const char* text);

    const std::vector<TRow>& GetRows() const { return mRows; }

private:
    std::set<TString> mFieldNames;
    std::vector<TRow> mRows;
};

} // namespace WYFacebook
