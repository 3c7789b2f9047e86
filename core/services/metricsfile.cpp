// The store and writer behind the metrics game-state handlers.
#include "core/services/metricsfile.h"

#include "core/platform/clock.h"
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/xmlnode.h"
#include "port/system/systemdiagnostics.h"
#include "port/system/systemtime.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kElapsedTimePrefix[] = "elapsed-time";
// Leaves out the terminator, so it is 12. A timer name therefore starts at index 13, past the
// separating character.
constexpr unsigned kElapsedTimePrefixLength = sizeof(kElapsedTimePrefix) - 1;
constexpr char kCaptureName[] = "dxdiag.xml";
constexpr char kCaptureFile[] = "user:dxdiag.xml";
constexpr unsigned kTimeFileSize = 4;

// Paths from the document to the parent of a capture field, one first
// child of each name per step.
const char* const kSystemInformation[] = {"DxDiag", "SystemInformation", nullptr};
const char* const kDisplayDevice[] = {"DxDiag", "DisplayDevices", "DisplayDevice", nullptr};
const char* const kSoundDevice[] = {"DxDiag", "DirectSound", "SoundDevices", "SoundDevice", nullptr};

struct TCaptureField {
    // Null-terminated list of element names, which ReadCaptureFields walks down from the document.
    const char* const* mParent;
    const char* mElement;
};

// Only the first display and sound device are read; the processor is
// reported twice.
const TCaptureField kCaptureFields[] = {
    {kSystemInformation, "MachineName"},
    {kSystemInformation, "OperatingSystem"},
    {kSystemInformation, "Language"},
    {kSystemInformation, "PageFile"},
    {kSystemInformation, "Processor"},
    {kSystemInformation, "Memory"},
    {kSystemInformation, "DirectXVersion"},
    {kSystemInformation, "Processor"},
    {kDisplayDevice, "CardName"},
    {kDisplayDevice, "Manufacturer"},
    {kDisplayDevice, "ChipType"},
    {kDisplayDevice, "DACType"},
    {kDisplayDevice, "DeviceKey"},
    {kDisplayDevice, "DisplayMemory"},
    {kDisplayDevice, "CurrentMode"},
    {kDisplayDevice, "MonitorMaxRes"},
    {kDisplayDevice, "DriverVersion"},
    {kDisplayDevice, "DriverDate"},
    {kDisplayDevice, "DriverSize"},
    {kDisplayDevice, "DDIVersion"},
    {kDisplayDevice, "DeviceIdentifier"},
    {kDisplayDevice, "VendorID"},
    {kDisplayDevice, "DeviceID"},
    {kDisplayDevice, "RevisionID"},
    {kSoundDevice, "Description"},
    {kSoundDevice, "HardwareID"},
    {kSoundDevice, "DriverDate"},
    {kSoundDevice, "DriverSize"},
    {kSoundDevice, "DriverProvider"},
    {kSoundDevice, "PrimaryBuffers"},
};

// The name under the file's prefix, or a native path.
TString NativeName(const TString& path)
{
    return TString("::").Concat(path);
}

// A decimal integer as the C library reads one: blanks, a sign, digits up
// to the first other character; clamped to the int range.
int ReadInteger(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    // Where long is wider than int, 3000000000 becomes INT_MAX here instead of being cut to an
    // unrelated number.
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The field as the row holds it: quotes doubled, and enclosed in quotes
// when it holds a comma or does not begin with a digit.
TString Field(const TString& value)
{
    TString field = value;
    // Doubling comes before enclosing, so the outer quotes stay single: a "b" ends up as "a
    // ""b""".
    field.Replace("\"", "\"\"", TString::kReplaceAll);
    const char first = value.CharAt(0);
    // The test looks at the unchanged value: 15 stays bare, while 1,5 and -3 and plain words are
    // enclosed.
    if (value.FindChar(',') >= 0 || first < '0' || first > '9')
        return TString("\"").Concat(field).ConcatChar('"');
    return field;
}

} // namespace

TMetricsFile::TMetricsFile() : mStartTime(GetEngineTime()), mFileName("/metrics.txt") { }

TMetricsFile::~TMetricsFile()
{
    // The report needs the paths, which still exist here because members are destroyed only after
    // this body.
    WriteSystemReport();
}

void TMetricsFile::SetDataFolder(const TString& folder)
{
    mDataFolder = folder;
    // Uses whatever file name is set at this point, the default or one given earlier through
    // SetOutputFile, so the two setters work in either order.
    mMetricsPath = mDataFolder.Concat(mFileName);
    mTimerPath = mDataFolder.Concat("/time.dat");
    // A capture left by an earlier run is reused. WriteSystemReport reads the file at the end of
    // the run.
    if (!FileExists(kCaptureFile))
        GetSystemDiagnostics().StartCapture(mDataFolder.CStr(), kCaptureName);
}

void TMetricsFile::SetOutputFile(const TString& name)
{
    mFileName = name.CharAt(0) == '/' ? name : TString("/").Concat(name);
    // Only the metrics path is rebuilt; the timer file keeps its own fixed name in the folder.
    mMetricsPath = mDataFolder.Concat(mFileName);
}

void TMetricsFile::ReadTimeFile()
{
    TFile file;
    // The timer path is empty until SetDataFolder was called, so a call before that changes
    // nothing.
    if (mTimerPath.IsEmpty() || !file.Open(NativeName(mTimerPath), kFileReadBinary))
        return;
    uint8_t bytes[kTimeFileSize];
    const int read = file.Read(bytes, sizeof(bytes));
    // A failed read counts as zero bytes. DecodeTimeFile turns down fewer than four and leaves
    // mCarriedTime untouched.
    DecodeTimeFile(bytes, read > 0 ? static_cast<size_t>(read) : 0, mCarriedTime);
}

void TMetricsFile::WriteTimeFile()
{
    TFile file;
    if (mTimerPath.IsEmpty() || !file.Open(NativeName(mTimerPath), kFileWriteBinary))
        return;
    // Includes the time carried over, so the file is replaced with the new sum rather than added
    // to. A total of 70000 ms (0x00011170) is stored as the bytes 70 11 01 00 in hexadecimal.
    const uint32_t total = GetTotalTime();
    const uint8_t bytes[kTimeFileSize] = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8),
                                          static_cast<uint8_t>(total >> 16), static_cast<uint8_t>(total >> 24)};
    file.Write(bytes, sizeof(bytes));
}

uint32_t TMetricsFile::GetSessionTime() const
{
    // The unsigned difference stays right when the clock wraps once: a start of 0xFFFFFF00 and a
    // present time of 0x100 give 512 ms.
    return GetEngineTime() - mStartTime;
}

uint32_t TMetricsFile::GetTotalTime() const
{
    return GetSessionTime() + mCarriedTime;
}

void TMetricsFile::SetValue(const TString& key, const TString& value)
{
    mValues[key] = value;
}

TString TMetricsFile::GetStateValue(const TString& key) const
{
    const auto found = mValues.find(key);
    return found != mValues.end() ? found->second : TString();
}

TMetricsFile::TTimer& TMetricsFile::Timer(const TString& name)
{
    // Makes a stopped timer at 0 when the name is new. Lookups that must not add an entry use find
    // instead, as GetTimerMilliseconds does.
    return mTimers[name];
}

void TMetricsFile::UpdateTimer(const TString& key, const TString& value)
{
    const uint32_t now = GetEngineTime();
    // This reference stays valid when the named timer is inserted below, because std::map does not
    // move its elements.
    TTimer& timer = Timer(key);
    if (std::strncmp(key.CStr(), kElapsedTimePrefix, kElapsedTimePrefixLength) == 0) {
        // The character after the prefix (a blank) separates the name.
        TTimer& named = Timer(key.Substring(kElapsedTimePrefixLength + 1));
        const int milliseconds = ReadInteger(value.CStr());
        // A negative count is a timer that has been running since that many
        // milliseconds after application time 0.
        named.mRunning = milliseconds < 0;
        // A value of -5000 stores 5000 as the zero point, so at application time 8000 the timer
        // reads 3000 ms. Widening to 64 bits before the negation keeps INT_MIN from overflowing.
        named.mValue = named.mRunning ? static_cast<uint32_t>(-static_cast<int64_t>(milliseconds))
                                      : static_cast<uint32_t>(milliseconds);
        return;
    }
    // Only the exact text "0" stops a timer; "00" or an empty text falls through to the last
    // branch and runs it.
    if (std::strcmp(value.CStr(), "0") == 0) {
        // Turns the zero point into elapsed time. A timer already stopped must be left alone,
        // since its mValue is elapsed time and the subtraction would spoil it.
        if (timer.mRunning)
            timer = {false, now - timer.mValue};
    } else if (std::strncmp(value.CStr(), "restart", 7) == 0) {
        // Only the first seven characters are compared, so longer texts beginning with "restart"
        // count too. It applies to running and stopped timers alike.
        timer = {true, now};
    } else if (!timer.mRunning) {
        // Resumes by placing the zero point back by the time already counted: 2000 ms resumed at
        // 10000 stores 8000, so at 11000 the timer reads 3000. A timer already running keeps its
        // zero point.
        timer = {true, now - timer.mValue};
    }
}

int TMetricsFile::GetTimerMilliseconds(const TString& name) const
{
    const auto found = mTimers.find(name);
    if (found == mTimers.end())
        return 0;
    const TTimer& timer = found->second;
    return static_cast<int>(timer.mRunning ? GetEngineTime() - timer.mValue : timer.mValue);
}

TString TMetricsFile::GetTimerText(const TString& key, const TString& fallback)
{
    if (std::strncmp(key.CStr(), kElapsedTimePrefix, kElapsedTimePrefixLength) != 0)
        return fallback;
    const TString name = key.Substring(kElapsedTimePrefixLength + 1);
    // Called only to make the timer; a new one then reads 0, giving eleven blanks and "0".
    Timer(name);
    return TString::Format("%12d", GetTimerMilliseconds(name));
}

TString TMetricsFile::FormatTimeStamp() const
{
    const TLocalTime local = GetLocalTime();
    // Whole seconds, rounded down: 61999 ms prints as 61. The commas in the format make the stamp
    // three columns of the row.
    return TString::Format("%02d.%02d.%04d,%02d:%02d:%02d,%u", local.mDay, local.mMonth, local.mYear, local.mHour,
        local.mMinute, local.mSecond, GetTotalTime() / 1000u);
}

void TMetricsFile::WriteRow(const TString& name, const std::vector<TString>& values)
{
    if (mMetricsPath.IsEmpty())
        return;
    // The name and the stamp bypass Field; the stamp's commas have to stay separators, so the
    // values begin at the fifth column.
    TString row = name.ConcatChar(',').Concat(FormatTimeStamp());
    for (const TString& value : values)
        row.Append(TString(",").Concat(Field(value)));
    row.Append("\r\n");
    TFile file;
    // The file is opened for each row and closed by no explicit call here; appending keeps the
    // rows of earlier runs.
    if (file.Open(NativeName(mMetricsPath), kFileAppendBinary))
        file.Write(row.CStr(), static_cast<int>(row.Length()));
}

void TMetricsFile::WriteSystemReport()
{
    TAdapterCaps caps;
    // Without a device there is no DxInfo row, but the two capture rows below are still written.
    switch (GetSystemDiagnostics().QueryAdapterCaps(caps)) {
    case TCapsQuery::kNoLibrary:
        WriteRow("DxInfo", {"DirectX 9 lib not found or couldn't load"});
        break;
    case TCapsQuery::kNoDevice:
        break;
    case TCapsQuery::kAnswered:
        WriteRow("DxInfo",
            {TString::Format("Max Texture Size %ux%u", caps.mMaxTextureWidth, caps.mMaxTextureHeight),
                TString::Format("Pixel/Vertex %x/%x", caps.mPixelShaderVersion, caps.mVertexShaderVersion),
                TString::Format("MaxSimultaneousTextures %u", caps.mMaxSimultaneousTextures),
                TString::Format("MaxPrimitiveCount %u", caps.mMaxPrimitiveCount),
                TString::Format("StretchRectFilterCaps %x", caps.mStretchRectFilterCaps),
                TString::Format("TextureAddressCaps  %x", caps.mTextureAddressCaps)});
        break;
    }
    TXmlNode document;
    document.LoadFile(kCaptureFile);
    std::vector<TString> names;
    std::vector<TString> values;
    // For a document without children both lists stay empty, and the rows then hold just their
    // name and time stamp.
    ReadCaptureFields(document, names, values);
    WriteRow("DxDiagNames", names);
    WriteRow("DxDiag", values);
}

bool DecodeTimeFile(const uint8_t* bytes, size_t count, uint32_t& total)
{
    // The output is not touched on failure, which ReadTimeFile relies on to keep its old total.
    // Bytes beyond the fourth are ignored.
    if (count < kTimeFileSize)
        return false;
    // Each byte is widened first: it would otherwise promote to int, and a top byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    total = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
            | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

void ReadCaptureFields(const TXmlNode& document, std::vector<TString>& names, std::vector<TString>& values)
{
    if (!document.HasChildren())
        return;
    for (const TCaptureField& field : kCaptureFields) {
        const TXmlNode* node = &document;
        // Stops at the first missing step, leaving node null, so a field under an absent device
        // ends up as "none".
        for (const char* const* step = field.mParent; node && *step; ++step)
            node = node->FindChild(*step);
        node = node ? node->FindChild(field.mElement) : nullptr;
        if (node) {
            names.push_back(node->GetName());
            values.push_back(node->GetText());
        } else {
            // The placeholder keeps each value at the same column whatever the capture lacks.
            values.push_back("none");
        }
    }
}
