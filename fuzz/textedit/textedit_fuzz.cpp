// Types, pastes, sets and edits arbitrary bytes in an entry field, in byte
// and in UTF-8 mode, with and without password stars and ignored
// characters. The cursor must stay inside the text after every step, and
// a UTF-8 field must never take a paste that is not UTF-8.
#include "core/platform/platformevent.h"
#include "core/windows/textedit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct TInput {
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;

    bool Done() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    TString Bytes(size_t count)
    {
        const size_t taken = count < mSize - mAt ? count : mSize - mAt;
        TString text(reinterpret_cast<const char*>(mData + mAt), static_cast<unsigned>(taken));
        mAt += taken;
        return text;
    }
};

void Check(const TTextEdit& field, bool utf8, bool pasted)
{
    if (field.GetCursor() > field.GetLabel().Length())
        std::abort();
    if (utf8 && pasted && !IsValidUtf8(field.GetLabel()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TInput input{data, size};
    const uint8_t mode = input.Byte();
    const bool utf8 = mode & 1;
    TTextEdit field;
    field.SetUtf8(utf8);
    field.SetPassword(mode & 2);
    field.SetMaxLength(input.Byte() % 40);
    if (mode & 4)
        field.SetIgnore(input.Bytes(input.Byte() % 4));
    // With a text block, the font check and the shown markup take part.
    if (mode & 8)
        field.CreateBlock("", 200, 20, 0, "__DEFAULT", 16, TColor(1, 1, 1, 1));
    // Pasted text stays UTF-8 in a UTF-8 field until typing or a label adds
    // other bytes.
    bool onlyPasted = true;
    while (!input.Done()) {
        const uint8_t op = input.Byte();
        switch (op % 8) {
        case 0:
            field.OnText(input.Bytes(1 + input.Byte() % 4));
            onlyPasted = false;
            break;
        case 1:
            field.OnChar(static_cast<int8_t>(input.Byte()));
            onlyPasted = false;
            break;
        case 2:
            field.OnKeyDown(kKeyCodeLeft, 0);
            break;
        case 3:
            field.OnKeyDown(kKeyCodeRight, 0);
            break;
        case 4:
            field.OnKeyDown(kKeyCodeDelete, 0);
            break;
        case 5:
            field.OnChar(kKeyCodeBackspace);
            break;
        case 6:
            if (field.PasteText(input.Bytes(input.Byte() % 64)))
                onlyPasted = true;
            break;
        default:
            field.SetLabel(input.Bytes(input.Byte() % 16));
            onlyPasted = false;
            break;
        }
        Check(field, utf8, onlyPasted);
        field.UpdateDisplay();
    }
    return 0;
}
