/*
 * Runs Lua scripts and turns their calls of the global art functions into output files. RunRecipes
 * binds those functions with a pointer to one shared Context; a call enters Bound, which wraps the
 * argument table in Fields and runs the matching Make body. The body reads and checks its fields,
 * builds pixels, samples or text, and hands the encoded bytes to the ArtOutput. Bad input leaves
 * through Fail, a C++ exception through Bound, and either ends as the error text of RunRecipes.
 * The Lua stack is shared throughout, so field readers must leave it at the height they found,
 * except Push and DrawFunction, which leave a value on top.
 */
#include "tools/mkart/recipe.h"

#include "core/script/auxlib.h"
#include "core/script/lualib.h"
#include "tools/mkart/animationfile.h"
#include "tools/mkart/canvasscript.h"
#include "tools/mkart/glyphfont.h"
#include "tools/mkart/shapes.h"
#include "tools/mkart/soundsynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace mkart {

namespace {

// Holds references only, so the output and the lettering must outlive the script state that points
// here.
struct Context {
    ArtOutput& output;
    Lettering& lettering;
};

// Field access on the table argument of an art function, or on a table
// inside it. Every failure is raised as a script error, which names the
// recipe line.
struct Fields {
    lua_State* L;
    const char* function;
    // This must be an absolute index: Push puts the name on the stack before the lookup, and a
    // relative -1 would then mean the name itself.
    int table = 1; // its stack index

    void Push(const char* name)
    {
        lua_pushstring(L, name);
        lua_gettable(L, table);
    }

    [[noreturn]] void Fail(const std::string& message)
    {
        // The message goes in as an argument, not as the format, so a percent sign in recipe text
        // is printed as it stands. The call does not return; the throw after it keeps the noreturn
        // promise visible in C++.
        luaL_error(L, "%s: %s", function, message.c_str());
        throw std::logic_error("unreachable");
    }

    bool Has(const char* name)
    {
        Push(name);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        return present;
    }

    // Without a fallback the field is required, since nil then fails the type test. A value of the
    // wrong type fails even when there is a fallback.
    std::string String(const char* name, const char* fallback = nullptr)
    {
        Push(name);
        if (lua_isnil(L, -1) && fallback) {
            lua_pop(L, 1);
            return fallback;
        }
        // The exact type is compared because lua_isstring would also accept numbers.
        if (lua_type(L, -1) != LUA_TSTRING)
            Fail(std::string("'") + name + "' must be a string");
        // The text is copied with its length before the pop, since the pointer belongs to the Lua
        // value and the string may hold zero bytes.
        std::string value(lua_tostring(L, -1), lua_strlen(L, -1));
        lua_pop(L, 1);
        return value;
    }

    // The range check covers the fallback too, so a fallback outside the range makes the field
    // required: with fallback 0 and low 1, a missing "w" is refused.
    double Number(const char* name, double fallback, double low, double high)
    {
        Push(name);
        double value = fallback;
        if (!lua_isnil(L, -1)) {
            if (lua_type(L, -1) != LUA_TNUMBER)
                Fail(std::string("'") + name + "' must be a number");
            value = lua_tonumber(L, -1);
        }
        lua_pop(L, 1);
        // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
        // refused as well.
        if (!(value >= low && value <= high))
            Fail(std::string("'") + name + "' must lie between " + Format(low) + " and " + Format(high));
        return value;
    }

    int Integer(const char* name, int fallback, int low, int high)
    {
        // The range is checked before the cast, so the double is known to fit an int as long as
        // low and high do.
        const double value = Number(name, fallback, low, high);
        if (value != std::floor(value))
            Fail(std::string("'") + name + "' must be a whole number");
        return static_cast<int>(value);
    }

    // The list of least to most numbers on the top of the stack; the
    // message of a failure calls it what.
    std::vector<double> List(const std::string& what, size_t least, size_t most)
    {
        std::vector<double> values;
        // Reading goes on until one number beyond most, which is how a list that is too long is
        // noticed. With most 3, a list of five stops at four values and fails below. A value that
        // is not a table yields no numbers.
        for (int i = 1; lua_istable(L, -1) && values.size() <= most; ++i) {
            lua_rawgeti(L, -1, i);
            const bool number = lua_type(L, -1) == LUA_TNUMBER;
            if (number)
                values.push_back(lua_tonumber(L, -1));
            lua_pop(L, 1);
            if (!number)
                break;
        }
        if (values.size() < least || values.size() > most)
            Fail(what + " must be a list of " + std::to_string(least) +
                 (least == most ? "" : " to " + std::to_string(most)) + " numbers");
        return values;
    }

    // A field holding a list of numbers; empty when it is absent.
    std::vector<double> Numbers(const char* name, size_t least, size_t most)
    {
        Push(name);
        const std::vector<double> values =
            lua_isnil(L, -1) ? std::vector<double>{} : List(std::string("'") + name + "'", least, most);
        lua_pop(L, 1);
        return values;
    }

    // Lua truth applies: absent and false give false, but any other value, even 0, counts as set.
    bool Flag(const char* name)
    {
        Push(name);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }

    // A file name that must end in the given extension.
    std::string File(const char* extension)
    {
        const std::string file = String("file");
        const std::string ext(extension);
        // The name must be longer than the extension, so a bare ".png" is refused. Because every
        // accepted name has a dot, Stem and WithExtension can cut at the last one.
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0)
            Fail("'file' must end in \"" + ext + "\": \"" + file + "\"");
        const std::string refused = ArtOutput::CheckName(file);
        if (!refused.empty())
            Fail(refused + ": \"" + file + "\"");
        return file;
    }

    // The colour of the field, else the palette's entry for fallbackKey.
    Colour Paint(const char* name, const std::string& fallbackKey)
    {
        Push(name);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            // The key takes the place of the missing field, so ReadColour resolves it just like a
            // colour name written in the recipe.
            lua_pushstring(L, fallbackKey.c_str());
        }
        Colour colour;
        const std::string error = ReadColour(L, lua_gettop(L), colour);
        lua_pop(L, 1);
        if (!error.empty())
            Fail(error);
        return colour;
    }

    // The stack index of the draw function, or 0 for a picture of a shape;
    // exactly one of the two is given.
    int DrawFunction()
    {
        const bool shape = Has("shape");
        Push("draw");
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            if (!shape)
                Fail("a picture needs a shape or a draw function");
            return 0;
        }
        if (!lua_isfunction(L, -1))
            Fail("'draw' must be a function");
        if (shape)
            Fail("a picture takes a shape or a draw function, not both");
        if (Has("label"))
            Fail("a drawn picture takes no label");
        // The function stays on the stack so that the index remains valid while the picture is
        // drawn; Lua discards it when the art function returns.
        return lua_gettop(L);
    }

    Shape ShapeField()
    {
        const std::string name = String("shape");
        Shape shape;
        if (!ParseShape(name, shape))
            Fail("unknown shape \"" + name + "\"");
        return shape;
    }

    static std::string Format(double v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
};

// Works only inside the closures RunRecipes registers, which carry the context as their first
// upvalue.
Context& ContextOf(lua_State* L)
{
    return *static_cast<Context*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Runs one art function; failures of the encoders (C++ exceptions) become
// script errors at the caller's line.
template <void (*Body)(Fields&, Context&)>
int Bound(lua_State* L, const char* name)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    Fields fields{L, name};
    std::string failure;
    try {
        Body(fields, ContextOf(L));
        return 0;
    } catch (const std::exception& e) {
        // The message is copied out so that the script error is raised after the handler has ended
        // and the exception object is gone.
        failure = e.what();
    }
    return luaL_error(L, "%s: %s", name, failure.c_str());
}

// Folder and extension are dropped: "hall/door.anm" gives "door".
std::string Stem(const std::string& file)
{
    const size_t slash = file.rfind('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    return base.substr(0, base.rfind('.'));
}

std::string WithExtension(const std::string& file, const char* extension)
{
    return file.substr(0, file.rfind('.')) + extension;
}

bool EndsWith(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    return text.size() > n && text.compare(text.size() - n, n, end) == 0;
}

void MakeImage(Fields& f, Context& c)
{
    // The extension picks the format, and anything other than ".jpg" is held to ".png", so File
    // reports a wrong ending in terms of ".png".
    const std::string file = f.File(EndsWith(f.String("file"), ".jpg") ? ".jpg" : ".png");
    // The fallback 0 lies below the minimum, which makes both sizes required.
    const int w = f.Integer("w", 0, 1, 4096), h = f.Integer("h", 0, 1, 4096);
    Image image(w, h);
    if (const int draw = f.DrawFunction()) {
        image = DrawByScript(f.L, draw, w, h, {});
    } else {
        const Shape shape = f.ShapeField();
        const std::string shapeName = f.String("shape");
        ShapeStyle style{f.Paint("colour", shapeName), f.String("label", ""), f.Flag("pressed")};
        if (f.Has("way") && !ParseWay(f.String("way"), style.way))
            f.Fail("'way' must be up, right_up, right, right_down, down, left_down, left or left_up");
        DrawShape(image, c.lettering, shape, 0, 0, w, h, style);
    }
    // This follows the drawing, since it works on the finished pixels, and must come before they
    // are encoded.
    if (f.Flag("keyed"))
        FlattenToKey(image);
    c.output.Write(file, EndsWith(file, ".jpg") ? image.EncodeJpeg() : image.EncodePng());
}

// The side every device the game runs on takes a texture of.
constexpr int kMaxStripSide = 1024;

void MakeAnimation(Fields& f, Context& c)
{
    const std::string file = f.File(".anm");
    const int w = f.Integer("w", 0, 1, 1024), h = f.Integer("h", 0, 1, 1024);
    const int frames = f.Integer("frames", 0, 1, 256);
    const int regX = f.Integer("regx", w / 2, -4096, 4096), regY = f.Integer("regy", h / 2, -4096, 4096);
    const int draw = f.DrawFunction();
    Shape shape = Shape::Plain;
    ShapeStyle style;
    if (!draw) {
        shape = f.ShapeField();
        style = ShapeStyle{f.Paint("colour", f.String("shape")), f.String("label", ""), f.Flag("pressed")};
        style.animated = true;
    }
    // The frames wrap into rows so that the strip fits the display's
    // smallest texture limit.
    const int columns = std::clamp(kMaxStripSide / w, 1, frames);
    const int rows = (frames + columns - 1) / columns;
    if (h * rows > kMaxStripSide)
        f.Fail("the frames do not fit a strip of " + std::to_string(kMaxStripSide) + " pixels a side");
    Image strip(w * columns, h * rows);
    AnimationSpec spec;
    spec.name = Stem(file);
    const std::string imageFile = WithExtension(file, ".png");
    // The animation names its strip without a folder. When there is no slash, npos + 1 wraps to 0
    // and the whole name is kept.
    spec.image = imageFile.substr(imageFile.rfind('/') + 1);
    spec.imageWidth = strip.Width();
    spec.imageHeight = strip.Height();
    for (int i = 0; i < frames; ++i) {
        // Frames fill a row from left to right before the next begins: with 10 columns, index 12
        // lands in column 2 of row 1.
        const int x = i % columns * w, y = i / columns * h;
        if (draw) {
            // Each drawn frame gets its own image and is copied into its cell, and the script
            // counts frames from 1.
            strip.Paste(DrawByScript(f.L, draw, w, h, {double(i + 1), double(frames)}), x, y);
        } else {
            // The phase runs up to exactly 1 on the last frame: four frames give 0.25, 0.5, 0.75
            // and 1.
            style.phase = (i + 1) / double(frames);
            DrawShape(strip, c.lettering, shape, x, y, w, h, style);
        }
        spec.frames.push_back({x, y, w, h, regX, regY});
    }
    c.output.Write(imageFile, strip.EncodePng());
    c.output.Write(file, EncodeAnimation(spec));
}

void MakeFont(Fields& f, Context& c)
{
    const std::string file = f.File(".anm");
    const std::string layout = f.String("layout");
    const std::string sign = f.String("sign", "");
    // Layout "A" must have a sign and the others must not, so a stray sign is reported instead of
    // being ignored.
    if (layout == "A" && sign != "+" && sign != "-")
        f.Fail("layout \"A\" needs the sign \"+\" or \"-\"");
    if (layout != "A" && !sign.empty())
        f.Fail("only layout \"A\" takes a sign");
    // The space only fills the parameter for layouts that take no sign. An empty result is how an
    // unknown layout shows itself.
    const std::string characters = GlyphLayout(layout, sign.empty() ? ' ' : sign[0]);
    if (characters.empty())
        f.Fail("unknown layout \"" + layout + "\" (A, B, C or D)");
    const int size = f.Integer("size", 0, 6, 128);
    const std::string imageFile = WithExtension(file, ".png");
    GlyphStrip strip = RenderGlyphs(c.lettering, characters, size, imageFile.substr(imageFile.rfind('/') + 1));
    strip.animation.name = Stem(file);
    c.output.Write(imageFile, strip.image.EncodePng());
    c.output.Write(file, EncodeAnimation(strip.animation));
}

// One voice of a sound: the table on the top of the stack. The ranges
// here keep the numbers sane; the synthesiser checks what they mean.
Voice ReadVoice(lua_State* L, const std::string& name)
{
    // Fields keeps the bare pointer of name, which must therefore outlive f. The top index is
    // taken now as an absolute one, so later pushes do not shift it.
    Fields f{L, name.c_str(), lua_gettop(L)};
    Voice v;
    v.at = f.Number("at", 0, 0, 30);
    v.length = f.Number("length", 0, 0, 30);
    v.amplitude = f.Number("amp", 1, 0, 10);
    v.hz = f.Number("hz", 0, 0, 1e6);
    v.toHz = f.Number("to", 0, 0, 1e6);
    v.glide = f.Number("glide", 0, 0, 30);
    f.Push("partials");
    if (!lua_isnil(L, -1)) {
        if (!lua_istable(L, -1))
            f.Fail("'partials' must be a list of {ratio, amplitude[, fade]}");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            // The partial just fetched is on top, where List expects it. Two numbers leave the
            // fade at 1, so {2, 0.5} becomes ratio 2, amplitude 0.5, fade 1.
            const std::vector<double> p = f.List("partial " + std::to_string(i), 2, 3);
            v.partials.push_back({p[0], p[1], p.size() > 2 ? p[2] : 1.0});
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    if (const std::vector<double> vibrato = f.Numbers("vibrato", 2, 2); !vibrato.empty()) {
        v.vibratoHz = vibrato[0];
        v.vibratoSemitones = vibrato[1];
    }
    v.noise = f.Number("noise", 0, 0, 10);
    f.Push("filter");
    if (!lua_isnil(L, -1)) {
        const char* const kUsage = "'filter' must be {\"low\", \"high\" or \"band\", hz[, to hz]}";
        if (!lua_istable(L, -1))
            f.Fail(kUsage);
        lua_rawgeti(L, -1, 1);
        // Copied into a string before the pop, after which Lua no longer guarantees the pointer.
        const std::string kind = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        if (kind == "low")
            v.filter = FilterKind::LowPass;
        else if (kind == "high")
            v.filter = FilterKind::HighPass;
        else if (kind == "band")
            v.filter = FilterKind::BandPass;
        else
            f.Fail(kUsage);
        double hz[2] = {0, 0};
        // Entries 2 and 3 hold the frequencies. The first is required; the second may be absent
        // and then stays 0, but a value of another type is refused.
        for (int i = 0; i < 2; ++i) {
            lua_rawgeti(L, -1, i + 2);
            if (lua_type(L, -1) == LUA_TNUMBER)
                hz[i] = lua_tonumber(L, -1);
            else if (i == 0 || !lua_isnil(L, -1))
                f.Fail(kUsage);
            lua_pop(L, 1);
        }
        v.cutoffHz = hz[0];
        v.toCutoffHz = hz[1];
    }
    lua_pop(L, 1);
    // Passing the member itself as fallback keeps the default that Voice declares.
    v.q = f.Number("q", v.q, 0, 1000);
    v.attack = f.Number("attack", v.attack, 0, 30);
    v.halfLife = f.Number("decay", 0, 0, 30);
    v.release = f.Number("release", v.release, 0, 30);
    if (const std::vector<double> throb = f.Numbers("throb", 2, 2); !throb.empty()) {
        v.throbHz = throb[0];
        v.throbDepth = throb[1];
    }
    // The limit 1 << 30 fits an int and is exact as a double, so no seed is altered on the way.
    v.seed = static_cast<uint32_t>(f.Integer("seed", 0, 0, 1 << 30));
    return v;
}

void MakeSound(Fields& f, Context& c)
{
    const std::string file = f.File(".ogg");
    SoundSpec spec;
    spec.loop = f.Flag("loop");
    // A loop may last from 0.05 to 30 seconds, a single sound from 0.01 to 4. The fallback 0 is
    // outside both ranges, so the length must be given, and the flag has to be read first.
    spec.seconds = spec.loop ? f.Number("seconds", 0, 0.05, 30.0) : f.Number("seconds", 0, 0.01, 4.0);
    spec.level = f.Number("level", spec.level, 0.01, 1.0);
    spec.seed = static_cast<uint32_t>(f.Integer("seed", 1, 0, 1 << 30));
    lua_State* L = f.L;
    // Voices are the list part of the argument table and end at the first nil, so entries behind a
    // gap are not read.
    for (int i = 1;; ++i) {
        lua_rawgeti(L, 1, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_istable(L, -1))
            f.Fail("voice " + std::to_string(i) + " must be a table");
        // The temporary name lives until ReadVoice returns, and it makes failures read like
        // "sound: voice 3: ...".
        spec.voices.push_back(ReadVoice(L, std::string(f.function) + ": voice " + std::to_string(i)));
        lua_pop(L, 1);
    }
    std::vector<int16_t> samples;
    std::string refused;
    try {
        samples = Synthesise(spec);
    } catch (const std::runtime_error& e) {
        // Caught here rather than in Bound so that the message can name the sound file; Fail then
        // runs outside the handler.
        refused = e.what();
    }
    if (!refused.empty())
        f.Fail("\"" + file + "\": " + refused);
    c.output.Write(file, EncodeOggVorbis(samples));
}

// One pass over the input, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b". Quotes stay as they are, because the result goes between tags and not into attributes.
// Bytes of UTF-8 sequences pass through unchanged.
std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

void MakeStrings(Fields& f, Context& c)
{
    const std::string file = f.File(".xml");
    lua_State* L = f.L;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook>\n <Worksheet Name=\"strings\">\n  <Table>\n";
    std::set<std::string> labels;
    for (int i = 1;; ++i) {
        lua_rawgeti(L, 1, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        std::string cell[2];
        for (int k = 0; k < 2; ++k) {
            lua_rawgeti(L, -1, k + 1);
            if (!lua_istable(L, -2) || lua_type(L, -1) != LUA_TSTRING)
                f.Fail("entry " + std::to_string(i) + " must be {label, text}");
            cell[k].assign(lua_tostring(L, -1), lua_strlen(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        // insert reports false for a label already in the set, so repeats are caught within one
        // strings call but not across calls.
        if (cell[0].empty() || !labels.insert(cell[0]).second)
            f.Fail("entry " + std::to_string(i) + ": the label \"" + cell[0] + "\" is empty or repeated");
        xml += "   <Row><Cell><Data>" + EscapeXml(cell[0]) + "</Data></Cell><Cell><Data>" + EscapeXml(cell[1]) +
               "</Data></Cell></Row>\n";
    }
    xml += "  </Table>\n </Worksheet>\n</Workbook>\n";
    c.output.Write(file, std::vector<uint8_t>(xml.begin(), xml.end()));
}

int ImageFunction(lua_State* L) { return Bound<MakeImage>(L, "image"); }
int AnimFunction(lua_State* L) { return Bound<MakeAnimation>(L, "anim"); }
int FontFunction(lua_State* L) { return Bound<MakeFont>(L, "font"); }
int SoundFunction(lua_State* L) { return Bound<MakeSound>(L, "sound"); }
int StringsFunction(lua_State* L) { return Bound<MakeStrings>(L, "strings"); }

} // namespace

bool RunRecipes(const std::vector<std::string>& scripts, ArtOutput& output, Lettering& lettering, std::string& error)
{
    lua_State* L = lua_open();
    if (!L) {
        error = "cannot create a script state";
        return false;
    }
    luaL_openstandardlibs(L);
    OpenCanvasScript(L);
    // Lives on this function's stack while the closures hold its bare address, so no script may
    // run after it is gone; the state is closed before the return.
    Context context{output, lettering};
    const struct {
        const char* name;
        lua_CFunction function;
    } kFunctions[] = {{"image", ImageFunction}, {"anim", AnimFunction}, {"font", FontFunction},
                      {"sound", SoundFunction}, {"strings", StringsFunction}};
    for (const auto& entry : kFunctions) {
        lua_pushstring(L, entry.name);
        lua_pushlightuserdata(L, &context);
        // The closure takes the context pointer off the stack as its upvalue, leaving the name and
        // the function for lua_settable.
        lua_pushcclosure(L, entry.function, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
    bool ok = true;
    // Globals set by one script stay for the next, so the order of the list matters. The first
    // failure ends the run.
    for (const std::string& script : scripts) {
        std::ifstream in(script, std::ios::binary);
        if (!in) {
            error = script + ": cannot be opened";
            ok = false;
            break;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The leading "@" tells Lua that the chunk name is a file name, which gives messages the
        // form file:line.
        const std::string chunkname = "@" + script;
        int status = luaL_loadbuffer(L, text.data(), text.size(), chunkname.c_str());
        if (status == 0)
            status = lua_pcall(L, 0, 0, 0);
        if (status != 0) {
            const char* message = lua_tostring(L, -1);
            // Copied before lua_close frees the Lua string. An error value that is neither a
            // string nor a number has no text, so a general message replaces it.
            error = message ? message : script + ": failed";
            ok = false;
            break;
        }
    }
    lua_close(L);
    return ok;
}

} // namespace mkart
