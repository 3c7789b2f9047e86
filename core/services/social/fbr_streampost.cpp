// A post to the player's wall.
#include "core/services/social/fbr_streampost.h"

#include "core/script/lua.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/script.h"

#include <memory>

namespace WYFacebook {

namespace {

// Turns a script table into the parameters of a wall post and queues it. MakeStreamPostParameters
// walks the table and gathers most pairs into one JSON attachment text, using AppendJsonString for
// the quoting. The request's constructor then adds the method, session key and message on top.
bool IsTextOrNumber(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

// The text of a value without converting it in place, which would confuse
// the traversal when done to a key.
TString TextOf(lua_State* L, int index)
{
    lua_pushvalue(L, index);
    TString text = GetLuaString(L, -1);
    lua_pop(L, 1);
    return text;
}

} // namespace

TFBR_StreamPost::TFBR_StreamPost(const TString& message, const TParameterMap& parameters)
{
    TParameterMap& own = GetParameters();
    // The assignment replaces the whole map, so it must come first; the three entries set after it
    // win over any of the same name in the given parameters.
    own = parameters;
    own["method"] = "stream.publish";
    own["session_key"] = TFacebookManager::Instance()->GetSessionKey();
    own["message"] = message;
}

void TFBR_StreamPost::OnResponse() {}

void AppendJsonString(TString& out, const TString& text)
{
    out.AppendChar('"');
    const char* bytes = text.CStr();
    for (unsigned i = 0; i < text.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '"':
            out.Append("\\\"");
            break;
        case '\\':
            out.Append("\\\\");
            break;
        case '\n':
            out.Append("\\n");
            break;
        case '\r':
            out.Append("\\r");
            break;
        case '\t':
            out.Append("\\t");
            break;
        default:
            if (c < 0x20)
                out.Append(TString::Format("\\u%04x", c));
            else
                out.AppendChar(static_cast<char>(c));
        }
    }
    out.AppendChar('"');
}

TParameterMap MakeStreamPostParameters(TLuaTable* table)
{
    TParameterMap parameters;
    if (!table)
        return parameters;
    lua_State* L = table->GetState();
    const int height = lua_gettop(L);
    table->PushRegisteredScriptObject();
    // The table's absolute index is kept because the keys and values pushed during the traversal
    // shift relative ones.
    const int index = lua_gettop(L);
    TString attachment;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (IsTextOrNumber(L, -2) && IsTextOrNumber(L, -1)) {
            const TString key = TextOf(L, -2);
            const TString value = TextOf(L, -1);
            if (!IsLocalParameter(key) && !value.IsEmpty()) {
                if (key == "action_links" || key == "target_id") {
                    parameters[key] = value;
                } else {
                    // The separator goes before every member but the first. A "name" of Ann and a
                    // "media" of [1] give "name":"Ann", "media":[1] in whichever order lua_next
                    // visits them.
                    if (!attachment.IsEmpty())
                        attachment.Append(", ");
                    AppendJsonString(attachment, key);
                    attachment.AppendChar(':');
                    if (key == "media" || key == "properties")
                        attachment.Append(value);
                    else
                        AppendJsonString(attachment, value);
                }
            }
        }
        // Only the value is popped; lua_next needs the key left on top to find the next pair.
        lua_pop(L, 1);
    }
    // This drops the table pushed above, so the caller's stack is as it was.
    lua_settop(L, height);
    // Without any member, no "attachment" parameter is sent at all, not an empty object.
    if (!attachment.IsEmpty())
        parameters["attachment"] = TString("{").Concat(attachment).Concat("}");
    return parameters;
}

int PostNewsStream(TString message, TLuaTable* table)
{
    auto request = std::make_shared<TFBR_StreamPost>(message, MakeStreamPostParameters(table));
    TFacebookManager::Instance()->AddRequest(request, true);
    return request->GetId();
}

} // namespace WYFacebook
