// The one script environment in which every window description and screen
// script runs.
#include "core/windows/windowscript.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/script/embeddedchunk.h"
#include "core/script/lua.h"
#include "core/windows/button.h"
#include "core/windows/flashhost.h"
#include "core/windows/image.h"
#include "core/windows/layeredwindow.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/slider.h"
#include "core/windows/text.h"
#include "core/windows/textedit.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

#include <cctype>

// Programs link the compiled library; the script compiler, which links this
// library to build it, does not, and sees no chunk.
extern const TEmbeddedChunk kScreenInitChunk __attribute__((weak));

namespace {

TMessage* CreateNamedMessage(int type, TString name)
{
    return new TMessage(type, name, nullptr);
}

// Asks the manager afresh each time, because the stack changes while scripts run. Null stands both
// for no manager and for an empty stack, and callers treat the two alike.
TModalWindow* TopModal()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetTopModal() : nullptr;
}

} // namespace

TWindowScript::TWindowScript(lua_State* L) : TScript(L)
{
    lua_State* state = GetState();
    RegisterScriptFunction(state, "PostCreate", this, &TWindowScript::PostCreate);
    RegisterScriptFunction(state, "GetLabel", this, &TWindowScript::GetLabel);
    RegisterScriptFunction(state, "_RegisterHotkey", this, &TWindowScript::RegisterHotkey);
    RegisterScriptFunction(state, "SetLabel", this, &TWindowScript::SetLabel);
    RegisterScriptFunction(state, "TagHotKey", this, &TWindowScript::TagHotKey);
    RegisterScriptFunction(state, "_SetBitmap", this, &TWindowScript::SetBitmap);
    RegisterScriptFunction(state, "SetPosition", this, &TWindowScript::SetPosition);
    RegisterScriptFunction(state, "SetCommand", this, &TWindowScript::SetCommand);
    RegisterScriptFunction(state, "StripKeyFromLabel", this, &TWindowScript::StripKeyFromLabel);
    RegisterScriptFunction(state, "SetWindowName", this, &TWindowScript::SetWindowName);
    RegisterScriptFunction(state, "FillRect", this, &TWindowScript::FillRect);
    // GetTimer, StringToClipboard and DoPopModal are bound to other objects and exist in the
    // script only if those objects exist when this constructor runs; nothing here adds them later.
    if (TApplication* application = TApplication::Instance())
        RegisterScriptFunction(state, "GetTimer", application, &TApplication::GetTimer);
    RegisterScriptFunction(state, "GetConfig", &GetConfig);
    RegisterScriptFunction(state, "IsEnabled", &IsEnabled);
    RegisterScriptFunction(state, "DoSelectLayer", this, &TWindowScript::DoSelectLayer);
    RegisterScriptFunction(state, "EnableWindow", this, &TWindowScript::EnableWindow);
    RegisterScriptFunction(state, "GetButtonToggleState", this, &TWindowScript::GetButtonToggleState);
    RegisterScriptFunction(state, "SetButtonToggleState", this, &TWindowScript::SetButtonToggleState);
    RegisterScriptFunction(state, "PopWindow", this, &TWindowScript::PopWindow);
    RegisterScriptFunction(state, "RealSetFocus", this, &TWindowScript::RealSetFocus);
    if (TApplication* application = TApplication::Instance())
        RegisterScriptFunction(state, "StringToClipboard", application, &TApplication::StringToClipboard);
    RegisterScriptFunction(state, "UpdateWindow", this, &TWindowScript::UpdateWindow);
    RegisterScriptFunction(state, "PushModal", this, &TWindowScript::PushModal);
    RegisterScriptFunction(state, "ClearModalChildren", this, &TWindowScript::ClearModalChildren);
    RegisterScriptFunction(state, "GetWindowDepth", this, &TWindowScript::GetWindowDepth);
    if (TWindowManager* manager = GetWindowManager())
        RegisterScriptFunction(state, "DoPopModal", manager, &TWindowManager::DoPopModal);
    RegisterScriptFunction(state, "HandleGetMessage", this, &TWindowScript::HandleGetMessage);
    RegisterScriptFunction(state, "GenericCreate", this, &TWindowScript::GenericCreate);
    RegisterScriptFunction(state, "CreateNamedMessage", &CreateNamedMessage);
    RegisterScriptFunction(state, "CreateCloseMessage", this, &TWindowScript::CreateCloseMessage);
    RegisterScriptFunction(state, "PostMessage", this, &TWindowScript::PostMessage);
    RegisterScriptFunction(state, "PostMessageToParent", this, &TWindowScript::PostMessageToParent);
    RegisterScriptFunction(state, "_GetString", this, &TWindowScript::GetString);
    RegisterScriptFunction(state, "StartMovie", this, &TWindowScript::StartMovie);
    RegisterScriptFunction(state, "IsMovieReady", this, &TWindowScript::IsMovieReady);
    RegisterScriptFunction(state, "IsMoviePlaying", this, &TWindowScript::IsMoviePlaying);
    RegisterScriptFunction(state, "StopMovie", this, &TWindowScript::CloseMovie);
    RegisterScriptFunction(state, "GetMovieVariable", this, &TWindowScript::GetMovieVariable);
    RegisterScriptFunction(state, "SetMovieVariable", this, &TWindowScript::SetMovieVariable);
    RegisterScriptFunction(state, "ImageLoaded", this, &TWindowScript::ImageLoaded);
    RegisterScriptFunction(state, "DestroyWindow", this, &TWindowScript::DestroyWindow);
    RegisterScriptFunction(state, "DoFitToChildren", this, &TWindowScript::DoFitToChildren);

    // Each call defines a script function through DoLuaString, so these names are in place before
    // the screen chunk below is run.
    AddWindowType("Slider", &TSlider::Create);
    AddWindowType("Bitmap", &TImage::Create);
    AddWindowType("Button", &TButton::Create);
    AddWindowType("Text", &TText::Create);
    AddWindowType("TextEdit", &TTextEdit::Create);
    AddWindowType("Window", &TWindow::Create);
    RegisterMessageMetatable(state);
    const int height = lua_gettop(state);
    // The address of a weak symbol is null when no linked object defines it, which is how a
    // program without the chunk skips the load. A successful load leaves the chunk as a function
    // on the stack, and lua_pcall takes it off again.
    if (&kScreenInitChunk && luaL_loadembedded(state, kScreenInitChunk) == 0)
        lua_pcall(state, 0, 0, 0);
    // Success leaves the stack at the noted height, while a failed load or a failed call leaves
    // its error text on top, so one test covers both. The settop afterwards drops that text.
    if (lua_gettop(state) > height)
        WriteLog("ERROR: the screen script library did not load: %s", GetLuaString(state, -1).CStr());
    lua_settop(state, height);
}

TWindowScript::~TWindowScript()
{
    // The movie goes first, while the script state that CloseMovie reads is still there.
    CloseMovie();
    // A threshold of zero makes Lua collect at once, so finalizers of unreferenced objects run
    // while the state is still in place.
    lua_setgcthreshold(GetState(), 0);
}

// The caller must have pushed the function. With f on top, the insert turns the stack into nil, f,
// and Resume passes on both values. True means the resume reported no error.
bool TWindowScript::DeferCall()
{
    lua_State* state = GetState();
    lua_pushnil(state);
    lua_insert(state, -2);
    return Resume(2) == 0;
}

void TWindowScript::AddWindowType(const TString& name, TWindowCreator creator)
{
    const char* text = name.CStr();
    // For the name Text the script gains a function Text that calls Creating, writes the name into
    // the table as typename and returns a closure; DoWindow runs only when that closure is called.
    // The name is pasted into the source as it stands, so it must be a valid Lua identifier.
    DoLuaString(TString::Format("function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n"
                                "\treturn function() DoWindow( table ) end end;",
                                text, text, text)
                    .CStr());
    // CreateWindow looks the typename up here, so the key has to equal the name written into the
    // table above. Registering a name again replaces its creator.
    mWindowTypes[name] = creator;
}

// Starts the build stack afresh with the layer as its base, dropping entries left by unfinished
// descriptions. Null is accepted as the base when no layer remains.
void TWindowScript::SetModal(TWindow* window)
{
    mBuildStack.clear();
    mBuildStack.push_back(window);
}

void TWindowScript::PushBuildWindow(TWindow* window)
{
    mBuildStack.push_back(window);
}

// The previous value is returned so that a caller can switch the flag for a while and put it back.
bool TWindowScript::SetTranslateLabels(bool translate)
{
    const bool previous = mTranslateLabels;
    mTranslateLabels = translate;
    return previous;
}

TWindow* TWindowScript::BuildTop() const
{
    return mBuildStack.empty() ? nullptr : mBuildStack.back();
}

// Null means no layer or no such window. A dynamic_cast of null is null too, so callers can cast
// the result without testing it first.
TWindow* TWindowScript::FindUnderTopModal(const TString& name) const
{
    TModalWindow* top = TopModal();
    return top ? top->FindChild(name, -1) : nullptr;
}

// Takes the message over and leaves one value on the Lua stack in each branch, which QueueMessage
// relies on when it counts the values for Resume.
void TWindowScript::PushMessage(TMessage* message)
{
    lua_State* state = GetState();
    // A command without a message still needs a first value, so a kCommandOnly message holds that
    // place.
    if (!message) {
        PushScriptMessage(state, new TMessage(kCommandOnly, TString(), nullptr));
    } else if (message->IsKindOf(TLuaMessageWrapper::TypeId())) {
        // The script gets back the very value it posted.
        static_cast<TLuaMessageWrapper*>(message)->mCarrier.PushRegisteredScriptObject();
        // The wrapper only carried a reference; the value itself is on the Lua stack by now and no
        // longer depends on it.
        delete message;
    } else {
        PushScriptMessage(state, message);
    }
}

// A waiting script is resumed with the message at once, a script that is not suspended finds it in
// its queue tables, and one suspended elsewhere does not get it. Only the last case returns false.
// The message is used up in all three, so the caller must not touch it afterwards.
bool TWindowScript::QueueMessage(TMessage* message, TLuaFunction* command)
{
    lua_State* state = GetState();
    if (IsSuspended()) {
        // Values given to Resume become the results of whichever yield is pending. A yield other
        // than the one in HandleGetMessage does not expect a message, so the command is run
        // directly instead.
        if (mDeliveryState != kDeliveryWaiting) {
            // Suspended somewhere other than a wait for messages.
            if (command)
                command->Call();
            delete message;
            return false;
        }
        // The order matters: the script receives the message as the first value and the command,
        // if there is one, as the second.
        PushMessage(message);
        int count = 1;
        if (command) {
            command->PushRegisteredScriptObject();
            ++count;
        }
        // After a failed resume the state is no longer kDeliveryWaiting, so later messages are not
        // fed to the script until HandleGetMessage sets it again.
        if (Resume(count) != 0)
            mDeliveryState = kDeliveryFailed;
        return true;
    }
    // DoLuaString takes only text, so the value travels through a global. Clearing that global
    // afterwards leaves the queue table as the holder of the value. The command below takes the
    // same route into its own table.
    if (message) {
        PushMessage(message);
        lua_setglobal(state, "gMessageToQueue");
        DoLuaString("table.insert(gMessageQueue,gMessageToQueue); gMessageToQueue=nil;");
    }
    if (command) {
        command->PushRegisteredScriptObject();
        lua_setglobal(state, "gMessageCommand");
        DoLuaString("table.insert(gCommandQueue,gMessageCommand); gMessageCommand=nil;");
    }
    return true;
}

void TWindowScript::CloseMovie()
{
    lua_State* state = GetState();
    const int height = lua_gettop(state);
    mMovie.reset();
    // Puts the height back so that the caller's Lua stack is as before, whatever closing the movie
    // does to it.
    lua_settop(state, height);
}

TWindow* TWindowScript::CreateWindow(TLuaTable* description)
{
    TWindowStyle style(description);
    const auto type = mWindowTypes.find(style.GetString("typename", ""));
    if (type == mWindowTypes.end())
        return nullptr;
    // A known type can still yield no window, so the result is tested before a parent is sought.
    TWindow* window = TWindow::ResolveTypeCreator(type->second);
    if (!window)
        return nullptr;
    TWindow* parent = BuildTop();
    // The parent is the window on top of the build stack, which is how nested descriptions become
    // nested windows. Until AddChild accepts the new window it belongs to this method, so a
    // refusal deletes it.
    if (!parent || !parent->AddChild(window, true)) {
        delete window;
        return nullptr;
    }
    // Runs after AddChild, so the window can already reach its parent while it reads its settings.
    window->InitFromTable(style);
    // The window stays on the build stack, so descriptions that follow become its children until
    // the script calls PopWindow. The failing paths above push nothing and need no such call.
    mBuildStack.push_back(window);
    // Set after InitFromTable, when the size is known: a window of 640 by 480 sets gDialogWidth to
    // 640 and gDialogHeight to 480 for the script.
    DoLuaString(TString::Format("gDialogWidth = %d; gDialogHeight= %d ;", window->GetWidth(), window->GetHeight())
                    .CStr());
    return window;
}

void TWindowScript::PostCreate(TLuaTable* description, TString)
{
    // Works on the build top, so it reaches the described window only once its children have been
    // popped and while it has not been popped itself.
    TWindow* window = BuildTop();
    if (!window || !description)
        return;
    TWindowStyle style(description);
    window->PostCreate(style);
}

TString TWindowScript::GetLabel(TString name)
{
    if (!TopModal())
        return TString();
    TWindow* window = FindUnderTopModal(name);
    // A failed lookup is answered in the text itself: asking for score gives score_is_not_found.
    // Only a missing layer gives an empty string.
    if (!window)
        return name.Concat("_is_not_found");
    if (auto* text = dynamic_cast<TText*>(window))
        return text->GetLabel();
    if (auto* button = dynamic_cast<TButton*>(window))
        return button->GetLabel();
    return name.Concat("_is_not_a_TText_window_or_TButton");
}

void TWindowScript::SetLabel(TString name, TString text)
{
    // A missing name or a window of another type is passed over silently, unlike in GetLabel.
    TWindow* window = FindUnderTopModal(name);
    if (auto* textWindow = dynamic_cast<TText*>(window))
        textWindow->SetLabel(text);
    else if (auto* button = dynamic_cast<TButton*>(window))
        button->SetLabel(text);
}

void TWindowScript::SetBitmap(TString name, TString file, float scale)
{
    // The texture is fetched only once an image window of that name has been found.
    if (auto* image = dynamic_cast<TImage*>(FindUnderTopModal(name)))
        image->SetImage(TTexture::Get(file), scale);
}

int TWindowScript::SetCommand(lua_State* L)
{
    const TString name = GetLuaString(L, 1);
    // The TLuaFunction constructor is given no stack index, so the second argument is copied to
    // the top for it.
    lua_pushvalue(L, 2);
    auto* function = new TLuaFunction(L);
    auto* button = dynamic_cast<TButton*>(FindUnderTopModal(name));
    // The button's action takes the function over. Without a matching button nobody does, so it is
    // deleted here.
    if (button)
        button->SetAction(new TButton::LuaAction(function));
    else
        delete function;
    return 0;
}

void TWindowScript::RegisterHotkey(TString key, TString button)
{
    TModalWindow* top = TopModal();
    if (!key.IsEmpty() && top)
        top->RegisterHotKey(key, button);
}

TString TWindowScript::TagHotKey(TString key, TString label, TString)
{
    if (key.IsEmpty())
        return label;
    // Only the last character of the key counts, so @p, the form StripKeyFromLabel returns, works
    // like a plain p. The cast matters because tolower is undefined for negative values other than
    // EOF.
    const int wanted = std::tolower(static_cast<unsigned char>(key.CharAt(key.Length() - 1)));
    for (unsigned i = 0; i < label.Length(); ++i) {
        if (std::tolower(static_cast<unsigned char>(label.CharAt(i))) == wanted) {
            // The first match is tagged and keeps its own case: key @X with label Exit gives
            // E<u>x</u>it. A label without the character is returned unchanged.
            return label.Substring(0, static_cast<int>(i))
                .Concat("<u>")
                .Concat(label.Substring(i, 1))
                .Concat("</u>")
                .Concat(label.Substring(i + 1));
        }
    }
    return label;
}

void TWindowScript::SetPosition(TString name, int x, int y)
{
    if (TWindow* window = FindUnderTopModal(name))
        window->PlaceAt(x, y);
}

int TWindowScript::StripKeyFromLabel(lua_State* L)
{
    TString label = GetLuaString(L, 1);
    TString key;
    // The label &Play gives Play and the key @P, while Save comes back as it was with an empty
    // key.
    const int at = label.FindChar('&');
    if (at >= 0) {
        const auto next = static_cast<unsigned char>(label.CharAt(static_cast<unsigned>(at) + 1));
        // A zero byte counts as no character after the mark, and bytes from 0xC0 up are not taken
        // as keys. In both cases the key stays empty, but the mark is still removed.
        if (next != 0 && next < 0xC0)
            key = TString("@").ConcatChar(static_cast<char>(next));
        // Only the first mark goes: A&B&C becomes AB&C with the key @B.
        label.Erase(static_cast<unsigned>(at), 1);
    }
    LuaPushString(L, label);
    LuaPushString(L, key);
    // The script receives two results, the label first and then the key.
    return 2;
}

void TWindowScript::SetWindowName(TString name)
{
    // Names the window being described; with nothing but the base on the build stack, that is the
    // layer itself.
    if (TWindow* window = BuildTop())
        window->SetName(name);
}

void TWindowScript::FillRect(TLuaTable* rect, TLuaTable* colour)
{
    TWindowManager* manager = GetWindowManager();
    if (!rect || !colour || !manager || !manager->GetScreen())
        return;
    TRect area(ScriptInteger(rect->GetNumberAt(1, 0)), ScriptInteger(rect->GetNumberAt(2, 0)),
               ScriptInteger(rect->GetNumberAt(3, 0)), ScriptInteger(rect->GetNumberAt(4, 0)));
    // Cut to the screen before it becomes the viewport: on a screen 800 wide, a rectangle from 600
    // to 900 fills 600 to 800. This is why the method needs a screen.
    area.SetIntersection(area, manager->GetScreen()->GetRect());
    const TColor fill(static_cast<float>(colour->GetNumberAt(1, 0)), static_cast<float>(colour->GetNumberAt(2, 0)),
                      static_cast<float>(colour->GetNumberAt(3, 0)), static_cast<float>(colour->GetNumberAt(4, 0)));
    TRenderer* renderer = TRenderer::Instance();
    // The viewport is pushed for this one fill and has to be popped again, or later drawing would
    // stay confined to it.
    renderer->PushViewport(area);
    renderer->FillRect(area, fill, nullptr);
    renderer->PopViewport();
}

void TWindowScript::DoSelectLayer(int layer)
{
    // If the build top is not a layered window the cast gives null and the call does nothing.
    if (auto* layered = dynamic_cast<TLayeredWindow*>(BuildTop()))
        layered->SelectLayer(layer);
}

bool TWindowScript::EnableWindow(TString name, bool on)
{
    TWindowManager* manager = GetWindowManager();
    // Climbs from the top layer through its parents. Since each pushed layer is a child of the one
    // before, covered layers are searched as well, and the nearest match ends the search.
    for (TWindow* scope = TopModal(); scope; scope = scope->GetParent()) {
        TWindow* window = scope->FindChild(name, -1);
        if (!window)
            continue;
        const uint32_t flags = window->GetFlags();
        // Switches visibility: only kWindowVisible changes and the other flags are kept.
        window->SetFlags(on ? flags | kWindowVisible : flags & ~kWindowVisible);
        // A button hidden while the mouse is over it is told that the mouse has left, so it can
        // end its hover state.
        if (!on && dynamic_cast<TButton*>(window))
            window->OnMouseLeave();
        if (manager)
            manager->Invalidate();
        // True means that the window was found, not that its state changed.
        return true;
    }
    return false;
}

bool TWindowScript::GetButtonToggleState(TString name)
{
    for (TWindow* scope = TopModal(); scope; scope = scope->GetParent()) {
        if (TWindow* window = scope->FindChild(name, -1)) {
            // The nearest window of that name decides. If it is not a button the answer is false,
            // and scopes further out are not tried.
            auto* button = dynamic_cast<TButton*>(window);
            return button && button->GetToggleState();
        }
    }
    return false;
}

void TWindowScript::SetButtonToggleState(TString name, bool on)
{
    // Does not stop at the first match, unlike the getter. One button may be found from several
    // scopes and is then given the same value again.
    for (TWindow* scope = TopModal(); scope; scope = scope->GetParent()) {
        if (auto* button = dynamic_cast<TButton*>(scope->FindChild(name, -1)))
            button->SetToggleState(on);
    }
}

void TWindowScript::PopWindow()
{
    // The base entry put there by SetModal stays, so surplus calls do nothing and the layer
    // remains the parent for new windows.
    if (mBuildStack.size() > 1)
        mBuildStack.pop_back();
}

void TWindowScript::RealSetFocus(TString name)
{
    TWindow* top = BuildTop();
    // The name is looked up under the build top, not the top layer. An unknown name passes null,
    // which clears the focus.
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocusWindow(top ? top->FindChild(name, -1) : nullptr);
}

void TWindowScript::UpdateWindow()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

TString TWindowScript::PushModal(TString name)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return TString();
    auto* modal = new TModalWindow;
    // Named before the push, so the layer already has its name when the manager activates it.
    modal->SetName(name);
    // The manager calls SetModal in turn, so the build stack now starts at the new layer and
    // windows described next go into it.
    manager->PushModal(modal);
    // DoPopModal accepts this id text as well as a name, so the script can close this very layer
    // even when names repeat.
    return modal->FormatId();
}

void TWindowScript::ClearModalChildren()
{
    TModalWindow* top = TopModal();
    if (!top)
        return;
    // Empties the layer without taking it off the modal stack. The tasks go first, as they may
    // refer to the children deleted next.
    top->DeleteTasks();
    top->DeleteChildren();
    top->SetSize(0, 0);
    top->MoveTo(0, 0);
}

int TWindowScript::GetWindowDepth()
{
    int depth = 0;
    // Each layer is a child of the one beneath, so two layers pushed over the screen give 3.
    // Without a layer the result is 0.
    for (TWindow* window = TopModal(); window; window = window->GetParent())
        ++depth;
    return depth;
}

int TWindowScript::HandleGetMessage(lua_State* L)
{
    // A single argument is the period of a repeating timer, so the wait can also end without a
    // message. With any other number of arguments, a timer left from an earlier wait is stopped.
    if (lua_gettop(L) == 1)
        Schedule(ScriptInteger(lua_tonumber(L, 1)), kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
    else
        Stop();
    // Has to be set before the yield, because QueueMessage resumes the script with a message only
    // in this state.
    mDeliveryState = kDeliveryWaiting;
    lua_getglobal(L, "gYieldResult");
    // Hands gYieldResult to whoever resumed the script. The values passed to the next Resume
    // become the results of this call in the script. Lua requires lua_yield to be the return
    // expression of the function.
    return lua_yield(L, 1);
}

int TWindowScript::GenericCreate(lua_State* L)
{
    // An argument that is not a table is ignored. The new window is not returned to the script,
    // which reaches it as the build top.
    if (lua_istable(L, 1))
        CreateWindow(TLuaTable::FromStack(L, 1));
    return 0;
}

TMessage* TWindowScript::CreateCloseMessage()
{
    TWindow* window = BuildTop();
    // The message carries the id text of the window being built, or an empty name when there is
    // none.
    return new TMessage(kCloseWindow, window ? window->FormatId() : TString(), nullptr);
}

int TWindowScript::Post(lua_State* L, bool toParent)
{
    TWindowManager* manager = GetWindowManager();
    // A nil or missing argument is skipped quietly, while any other value that is not a message is
    // logged.
    if (!ToScriptMessage(L, 1)) {
        if (!lua_isnoneornil(L, 1))
            WriteLog("ERROR: %s: the argument is not a message; nothing posted.",
                     toParent ? "PostMessageToParent" : "PostMessage");
        return 0;
    }
    if (!manager)
        return 0;
    // The wrapper is built from the value on top of the stack, so the argument is copied there. On
    // delivery PushMessage gives the script that same value back.
    lua_pushvalue(L, 1);
    auto* wrapper = new TLuaMessageWrapper(L);
    if (toParent) {
        TModalWindow* top = manager->GetTopModal();
        // The top layer's parent is the layer beneath it. When there is none the target is null,
        // and DeliverMessage then tries the filters, the focus window and the top layer.
        wrapper->mTarget = top ? top->GetParent() : nullptr;
    }
    manager->PostMessage(wrapper);
    return 0;
}

int TWindowScript::PostMessage(lua_State* L)
{
    return Post(L, false);
}

int TWindowScript::PostMessageToParent(lua_State* L)
{
    return Post(L, true);
}

TString TWindowScript::GetString(TString label, TString a1, TString a2, TString a3, TString a4, TString a5)
{
    // A leading # marks literal text, which skips the lookup: #OK gives OK.
    if (label.CharAt(0) == '#')
        return label.Substring(1);
    TString text;
    TApplication* application = TApplication::Instance();
    if (application && application->GetStringTable())
        application->GetStringTable()->Lookup(text, label, a1, a2, a3, a4, a5);
    // Without an application or a string table the text is empty; the label itself is not used in
    // its place.
    return text;
}

bool TWindowScript::StartMovie(const TString& file, bool translate, bool allowInput)
{
    if (file.IsEmpty())
        return false;
    // The old movie is closed before the new one is opened, so after a failed start no movie is
    // left.
    CloseMovie();
    auto movie = std::make_unique<TFlashHost>(file);
    // The movie stays local until it has opened. On failure it is destroyed here and mMovie
    // remains null, which is what IsMovieReady reports.
    if (!movie->Open(false, translate, allowInput))
        return false;
    mMovie = std::move(movie);
    return true;
}

bool TWindowScript::IsMovieReady() const
{
    return mMovie != nullptr;
}

bool TWindowScript::IsMoviePlaying()
{
    return mMovie && mMovie->IsPlaying();
}

TString TWindowScript::GetMovieVariable(const TString& name, const TString& defaultValue)
{
    // A movie that is open but no longer playing is treated like no movie at all, here and in
    // SetMovieVariable.
    if (!IsMoviePlaying())
        return defaultValue;
    return mMovie->GetVariable(name, defaultValue);
}

bool TWindowScript::SetMovieVariable(const TString& name, const TString& value)
{
    if (!IsMoviePlaying())
        return false;
    mMovie->SetVariable(name, value);
    return true;
}

bool TWindowScript::ImageLoaded(TString name)
{
    auto* image = dynamic_cast<TImage*>(FindUnderTopModal(name));
    // False also for a missing window or one that is not an image, so the script cannot tell these
    // from an image without a texture.
    return image && image->GetTexture();
}

void TWindowScript::DestroyWindow(TString name)
{
    TWindow* top = BuildTop();
    TWindow* window = top ? top->FindChild(name, -1) : nullptr;
    TWindowManager* manager = GetWindowManager();
    if (!window || !manager)
        return;
    // Taken out of the tree at once, so it is no longer found by name. The object lives until the
    // delete queue is flushed, because this script may be running from one of its own handlers.
    if (TWindow* parent = window->GetParent())
        parent->RemoveChild(window);
    manager->DeleteWindowLater(window);
}

void TWindowScript::DoFitToChildren()
{
    // Measures the build top, so the call belongs after its children have been created and popped.
    if (TWindow* window = BuildTop())
        window->FitToChildren();
}
