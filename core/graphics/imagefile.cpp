// Image file readers and writers on the engine's virtual files.
#include "core/graphics/imagefile.h"

#include "core/platform/file.h"
#include "core/platform/log.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <openjpeg.h>
#include <png.h>

namespace {

// Closes an engine file on every way out.
struct TFileCloser {
    // unique_ptr does not call its deleter for a null pointer, so a failed FileOpen needs no
    // special case.
    void operator()(TFile* file) const { FileClose(file); }
};
using TFileHandle = std::unique_ptr<TFile, TFileCloser>;

// Sizes are checked in size_t before anything is allocated, so a hostile
// header can neither overflow the buffer size nor ask for gigabytes.
bool AllocateImage(TDecodedImage& image, int width, int height)
{
    // Zero and negative sides are refused here, which SizeAccepted lets through. The later casts
    // to size_t depend on this check.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    // The buffer is a square with a power-of-two side: 300 x 200 gets 512 x 512 = 262144 pixels.
    // Rows are therefore mSide pixels apart, not mWidth.
    const int side = ImageSide(width, height);
    const size_t count = static_cast<size_t>(side) * static_cast<size_t>(side);
    // Zeroed, so padding that a reader does not write is 0. On failure the size fields stay unset.
    image.mPixels = TryMakeZeroedArray<uint32_t>(count);
    if (!image.mPixels)
        return false;
    image.mWidth = width;
    image.mHeight = height;
    image.mSide = side;
    return true;
}

// The readers' own refusal of a declared size, the one failure they log:
// whatever the decoders report stays theirs.
bool SizeAccepted(const TString& name, uint64_t width, uint64_t height)
{
    // Compared in 64 bits, before the callers narrow the unsigned sizes from the file to int.
    if (width <= static_cast<uint64_t>(kMaxImageSide) && height <= static_cast<uint64_t>(kMaxImageSide))
        return true;
    WriteLog("Image %s: %llux%llu pixels declared, more than %d on a side, not decoded", name.CStr(),
        static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), kMaxImageSide);
    return false;
}

// The loaders call this first and assign the result last, so a failed load leaves the caller an
// empty image and not a partial or earlier one.
void Fail(TDecodedImage& image)
{
    image = TDecodedImage{};
}

// ---- PNG ----

struct TPngContext {
    // Reached by the callbacks through libpng's error and I/O pointers. It must outlive the png
    // structure, so both live in the same function.
    TFile* mFile = nullptr;
    std::jmp_buf mJump;
};

// libpng requires that its error function does not return. The jump lands in the setjmp of LoadPng
// or SavePng, which frees the structures and returns false; the message is dropped.
[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    auto* context = static_cast<TPngContext*>(png_get_error_ptr(png));
    std::longjmp(context->mJump, 1);
}

void PngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<TPngContext*>(png_get_io_ptr(png));
    // The file functions count in int, so a larger request is refused before the cast. A short
    // read is an error as well, since libpng expects exactly the number of bytes it asked for.
    if (length > 0x7FFFFFFF || FileRead(context->mFile, data, static_cast<int>(length)) != static_cast<int>(length))
        png_error(png, "Read Error");
}

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<TPngContext*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFF || FileWrite(context->mFile, data, static_cast<int>(length)) != static_cast<int>(length))
        png_error(png, "Write Error");
}

// Has nothing to do, but must be given: with a null pointer libpng would fall back to its own
// flush, which treats the I/O pointer as a stdio file.
void PngFlush(png_structp) { }

// ---- JPEG ----

constexpr int kJpegBlock = 4096;

// mManager must stay the first member: the library knows only a pointer to it, and JpegError casts
// that pointer back to the whole structure.
struct TJpegError {
    jpeg_error_mgr mManager;
    std::jmp_buf mJump;
    // Owned outside the jump so that a library error frees it.
    TDecodedImage mDecoded;
};

[[noreturn]] void JpegError(j_common_ptr info)
{
    // The library's fatal errors must not return. Control continues in the setjmp branch of
    // LoadJpeg or SaveJpeg.
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->mJump, 1);
}

void JpegSilent(j_common_ptr) { }

// The library's standard error manager, except that a fatal error jumps back
// into the reader or writer and messages are dropped.
jpeg_error_mgr* JpegErrors(TJpegError& error)
{
    // Fills in every handler, so the two replacements have to come after it.
    jpeg_error_mgr* manager = jpeg_std_error(&error.mManager);
    manager->error_exit = JpegError;
    manager->output_message = JpegSilent;
    return manager;
}

// A source or destination on the file, with its block buffer, both in the
// library's pool, so that they go with the decompressor or compressor.
template <class TStream>
TStream* AllocateJpegStream(j_common_ptr info, TFile* file)
{
    // Permanent pool memory lives until the library object is destroyed and is not cleared. The
    // caller must set the manager's fields before use. TStream must begin with its manager,
    // because the callbacks cast the library's pointer back.
    auto* stream = static_cast<TStream*>(info->mem->alloc_small(info, JPOOL_PERMANENT, sizeof(TStream)));
    stream->mBuffer = static_cast<JOCTET*>(info->mem->alloc_small(info, JPOOL_PERMANENT, kJpegBlock));
    stream->mFile = file;
    return stream;
}

// The manager comes first for the cast in the callbacks. The library moves its two buffer fields
// forward as it consumes bytes from mBuffer.
struct TJpegSource {
    jpeg_source_mgr mManager;
    TFile* mFile;
    JOCTET* mBuffer;
    bool mStartOfFile;
};

// Called by the library when it begins to read the header. The mark lets JpegFill tell an empty
// file from one that ends early.
void JpegInitSource(j_decompress_ptr info)
{
    reinterpret_cast<TJpegSource*>(info->src)->mStartOfFile = true;
}

boolean JpegFill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<TJpegSource*>(info->src);
    // A block shorter than 4096 bytes is normal at the end of the file and is passed on with its
    // real length.
    int count = FileRead(source->mFile, source->mBuffer, kJpegBlock);
    if (count <= 0) {
        // An empty file is a fatal error and jumps out; a file that ends later only raises a
        // warning, so what was decoded before is kept.
        if (source->mStartOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // A fake end-of-image marker ends decoding with what was read.
        source->mBuffer[0] = 0xFF;
        source->mBuffer[1] = JPEG_EOI;
        count = 2;
    }
    source->mManager.next_input_byte = source->mBuffer;
    source->mManager.bytes_in_buffer = static_cast<size_t>(count);
    source->mStartOfFile = false;
    return TRUE;
}

// Skips by consuming blocks rather than seeking. With 500 bytes buffered and 10000 to skip, 9500,
// 5404 and 1308 remain after successive full blocks, and the pointer then moves 1308 bytes into
// the last one. At the end of the file JpegFill keeps supplying two bytes, so the loop still ends.
void JpegSkip(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<TJpegSource*>(info->src);
    while (static_cast<size_t>(count) > source->mManager.bytes_in_buffer) {
        count -= static_cast<long>(source->mManager.bytes_in_buffer);
        JpegFill(info);
    }
    source->mManager.next_input_byte += count;
    source->mManager.bytes_in_buffer -= static_cast<size_t>(count);
}

// Needs no work: the block buffer goes with the pool and the file is closed by its handle.
void JpegTermSource(j_decompress_ptr) { }

struct TJpegDestination {
    jpeg_destination_mgr mManager;
    TFile* mFile;
    JOCTET* mBuffer;
};

// Marks the whole block as free. The library calls it at the start, and JpegEmpty calls it again
// after each full block is written.
void JpegInitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    destination->mManager.next_output_byte = destination->mBuffer;
    destination->mManager.free_in_buffer = kJpegBlock;
}

boolean JpegEmpty(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    // The library calls this when the buffer is full and expects the entire block to be written,
    // whatever free_in_buffer says at that moment.
    if (FileWrite(destination->mFile, destination->mBuffer, kJpegBlock) != kJpegBlock)
        ERREXIT(info, JERR_FILE_WRITE);
    JpegInitDestination(info);
    return TRUE;
}

void JpegTermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    // Writes the last, partly filled block: with 1000 bytes still free, 3096 go out. Without it
    // the end of the image would be missing from the file.
    const int used = kJpegBlock - static_cast<int>(destination->mManager.free_in_buffer);
    if (used > 0 && FileWrite(destination->mFile, destination->mBuffer, used) != used)
        ERREXIT(info, JERR_FILE_WRITE);
}

// ---- JPEG-2000 ----

OPJ_SIZE_T Jp2Read(void* buffer, OPJ_SIZE_T count, void* data)
{
    // Clamped to what the int-based read can take; the stream asks again for the rest.
    const int wanted = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
    const int got = FileRead(static_cast<TFile*>(data), buffer, wanted);
    // OpenJPEG takes the value -1 as the end of the stream, so both end of file and a read error
    // are reported that way.
    return got > 0 ? static_cast<OPJ_SIZE_T>(got) : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_OFF_T Jp2Skip(OPJ_OFF_T count, void* data)
{
    auto* file = static_cast<TFile*>(data);
    // Added in 64 bits, so a large skip count from the image data cannot wrap around before the
    // range check. A refused skip leaves the position unchanged.
    const int64_t target = static_cast<int64_t>(file->Tell()) + count;
    if (target < 0 || target > file->Length())
        return -1;
    file->Seek(static_cast<int>(target), kSeekStart);
    return count;
}

OPJ_BOOL Jp2Seek(OPJ_OFF_T offset, void* data)
{
    auto* file = static_cast<TFile*>(data);
    // The offset equal to the length is allowed and stands for the end of the file. The check also
    // keeps the cast to int in range.
    if (offset < 0 || offset > file->Length())
        return OPJ_FALSE;
    file->Seek(static_cast<int>(offset), kSeekStart);
    return OPJ_TRUE;
}

// Set for information, warnings and errors alike; LoadJpeg2000 learns of failures from return
// values.
void Jp2Message(const char*, void*) { }

// One sample of a component brought to 8 bits; components may be subsampled.
uint32_t Jp2Sample(const opj_image_comp_t& component, const opj_image_t& picture, int x, int y)
{
    // A step of 0 is read as 1, so the divisions below cannot fail.
    const uint32_t dx = component.dx ? component.dx : 1;
    const uint32_t dy = component.dy ? component.dy : 1;
    // Positions are on the picture's reference grid. With x0 = 0 and a component at half width (dx
    // 2), columns 4 and 5 both use sample 2, so samples are repeated and not interpolated.
    uint32_t cx = (picture.x0 + static_cast<uint32_t>(x)) / dx;
    uint32_t cy = (picture.y0 + static_cast<uint32_t>(y)) / dy;
    const uint32_t ox = component.x0 / dx;
    const uint32_t oy = component.y0 / dy;
    cx = cx > ox ? cx - ox : 0;
    cy = cy > oy ? cy - oy : 0;
    // Rounding at the right and bottom edges can point one past the last sample; the last one is
    // used again. The subtraction needs w and h above 0, which Jp2Usable guarantees.
    if (cx >= component.w)
        cx = component.w - 1;
    if (cy >= component.h)
        cy = component.h - 1;
    int value = component.data[static_cast<size_t>(cy) * component.w + cx];
    // Signed samples are moved up by half their range: at 8 bits -128 becomes 0 and 127 becomes
    // 255.
    if (component.sgnd && component.prec > 0 && component.prec < 32)
        value += 1 << (component.prec - 1);
    if (value < 0)
        value = 0;
    const int precision = static_cast<int>(component.prec);
    const uint32_t v = static_cast<uint32_t>(value);
    // Narrow samples move to the top of the byte: the 5-bit maximum 31 becomes 248, not 255.
    if (precision <= 8)
        return (v << (8 - precision)) & 0xFF;
    // Wide samples keep their top 8 bits: at 12 bits, 4095 >> 4 = 255. The limit of 40 keeps the
    // shift below 32, beyond which it would be undefined.
    return precision < 40 ? (v >> (precision - 8)) & 0xFF : 0;
}

// Must hold before Jp2Sample is called on a component: that function reads the data without a
// check and would wrap around at a width or height of 0.
bool Jp2Usable(const opj_image_comp_t& component)
{
    return component.data && component.w > 0 && component.h > 0 && component.prec > 0;
}

// Every tile costs the decoder set-up work of its own, so a header that cuts
// a small image into thousands of tiny tiles stalls the load for seconds to
// minutes. Tiles must hold 1024 pixels on average; 64 tiles are always allowed.
bool Jp2TilingReasonable(opj_codec_t* codec, const opj_image_t& picture, const TString& name)
{
    // Returns an allocated copy of the stream's description, released below as soon as the tile
    // counts are read. Without a description the image is refused.
    opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
    if (!info)
        return false;
    const uint64_t tiles = static_cast<uint64_t>(info->tw) * info->th;
    opj_destroy_cstr_info(&info);
    const uint64_t width = picture.x1 - picture.x0;
    const uint64_t height = picture.y1 - picture.y0;
    // A 1024 x 1024 image may have 1024 tiles. For 100 x 100 the quotient is 9, so the floor of 64
    // applies.
    const uint64_t allowed = std::max<uint64_t>(64, width * height / 1024);
    if (tiles <= allowed)
        return true;
    WriteLog("JPEG-2000 image %s: %llu tiles for %llux%llu pixels, not decoded", name.CStr(),
        static_cast<unsigned long long>(tiles), static_cast<unsigned long long>(width),
        static_cast<unsigned long long>(height));
    return false;
}

} // namespace

// The smallest power of two not below the larger side: 300 x 200 gives 512 and 256 x 10 gives 256.
// Sizes of 0 or less give 1, so callers check them separately.
int ImageSide(int width, int height)
{
    const int larger = width > height ? width : height;
    int side = 1;
    while (side < larger)
        side <<= 1;
    return side;
}

bool LoadPng(const TString& name, TDecodedImage& image)
{
    Fail(image);
    TFileHandle file(FileOpen(name, kFileReadBinary));
    if (!file)
        return false;
    png_byte signature[8];
    // Checked by hand before any libpng structure exists, so files of another kind leave without
    // clean-up.
    if (FileRead(file.get(), signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return false;
    // The size is checked in the header chunk, which comes first, before the
    // library reads on to the image data.
    png_byte header[16];
    // These 16 bytes are the chunk's length, its name, the width and the height, 4 bytes each,
    // which puts the sizes at offsets 8 and 12. Any other first chunk is left for libpng to judge.
    if (FileRead(file.get(), header, 16) == 16 && std::memcmp(header + 4, "IHDR", 4) == 0
        && !SizeAccepted(name, png_get_uint_32(header + 8), png_get_uint_32(header + 12)))
        return false;
    // Back to just behind the signature, matching the 8 bytes announced by png_set_sig_bytes.
    FileSeek(file.get(), 8, kSeekStart);

    TPngContext context;
    context.mFile = file.get();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, PngError, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Owned outside the jump so that a library error frees them.
    std::vector<png_bytep> rows;
    TDecodedImage decoded;
    // Any later libpng error returns here. Both structures were created before this point and are
    // not changed afterwards, so their pointers are still good for the clean-up.
    if (setjmp(context.mJump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_read_fn(png, &context, PngRead);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    // The file's own type, taken before the conversions: the choices below and hasAlpha depend on
    // it.
    const int colorType = png_get_color_type(png, info);
    // From here to png_read_update_info the conversions are only requested. Together they bring
    // the various PNG kinds to four bytes per pixel: 16 bits cut to 8, palette and grey expanded
    // to colour, transparency turned into alpha.
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte where the image has no alpha; pixels that already have an alpha
    // keep it.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // With blue first in memory, a pixel read as a little-endian 32-bit value is 0xAARRGGBB.
    png_set_bgr(png);
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.2, gamma);
    // Makes the reported type and row size describe the converted rows. It must follow the
    // requests above, as the size check below relies on it.
    png_read_update_info(png, info);

    const int finalType = png_get_color_type(png, info);
    // The alpha of the file as decoded: a palette with transparency counts,
    // the filler byte does not.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0
        || (png_get_valid(png, info, PNG_INFO_tRNS) && colorType == PNG_COLOR_TYPE_PALETTE)
        || ((finalType & PNG_COLOR_MASK_ALPHA) != 0 && colorType != PNG_COLOR_TYPE_GRAY
            && colorType != PNG_COLOR_TYPE_RGB);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    // The rows are written straight into the 32-bit buffer, so exactly four bytes per pixel must
    // come out. Either failure goes through png_error and shares the clean-up above.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4 || !AllocateImage(decoded, width, height))
        png_error(png, "Visual PNG: out of memory");
    rows.resize(static_cast<size_t>(height));
    // Row pointers step by mSide, leaving the padding at the right of each row untouched.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(decoded.mPixels.get() + static_cast<size_t>(y) * decoded.mSide);
    // Reading the image as a whole lets libpng run all the passes of an interlaced file; that is
    // why every row pointer is set up beforehand.
    png_read_image(png, rows.data());
    // Also reads the chunks after the image data; an error among them still fails the load.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    decoded.mHasAlpha = hasAlpha;
    image = std::move(decoded);
    return true;
}

bool SavePng(const TString& name, const uint32_t* pixels, int width, int height, int stride)
{
    // The stride is in bytes here, at least four per pixel. Checked before the file is opened, so
    // a bad call does not create or empty one.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return false;
    TFileHandle file(FileOpen(name, kFileWriteBinary));
    if (!file)
        return false;
    TPngContext context;
    context.mFile = file.get();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, PngError, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(context.mJump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &context, PngWrite, PngFlush);
    // The rows are stored as 8-bit RGBA, so the alpha of the source pixels is kept.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The pixels have blue first in memory, while the file wants red first.
    png_set_bgr(png);
    rows.resize(static_cast<size_t>(height));
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    // libpng takes non-const rows but converts a copy of each, so the caller's pixels are not
    // changed.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(bytes + static_cast<size_t>(y) * static_cast<size_t>(stride));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool LoadJpeg(const TString& name, TDecodedImage& image)
{
    Fail(image);
    TFileHandle file(FileOpen(name, kFileReadBinary));
    if (!file)
        return false;
    jpeg_decompress_struct info;
    TJpegError error;
    // The error manager has to be in place, and the jump set, before jpeg_create_decompress, which
    // can already report an error.
    info.err = JpegErrors(error);
    if (setjmp(error.mJump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = 0x1000000;
    auto* source = AllocateJpegStream<TJpegSource>(reinterpret_cast<j_common_ptr>(&info), file.get());
    source->mManager.init_source = JpegInitSource;
    source->mManager.fill_input_buffer = JpegFill;
    source->mManager.skip_input_data = JpegSkip;
    source->mManager.resync_to_restart = jpeg_resync_to_restart;
    source->mManager.term_source = JpegTermSource;
    // An empty buffer makes the library call JpegFill at its first read.
    source->mManager.bytes_in_buffer = 0;
    source->mManager.next_input_byte = nullptr;
    info.src = &source->mManager;

    jpeg_read_header(&info, TRUE);
    if (!SizeAccepted(name, info.image_width, info.image_height)) {
        // This refusal does not come from the library, so no jump happens and the decompressor is
        // destroyed here.
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after the header is read, since reading it chooses a default output format. The library
    // fills the fourth byte with 255, so the pixels come out opaque.
    info.out_color_space = JCS_EXT_BGRA;
    // Raised as a library error to reach the same clean-up as decoding failures.
    if (!AllocateImage(error.mDecoded, static_cast<int>(info.image_width), static_cast<int>(info.image_height)))
        ERREXIT(&info, JERR_OUT_OF_MEMORY);
    jpeg_start_decompress(&info);
    // The library advances output_scanline itself, and the row address follows from it. For a file
    // cut short the loop still runs over the full height, thanks to the end marker supplied by
    // JpegFill.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            error.mDecoded.mPixels.get() + static_cast<size_t>(info.output_scanline) * error.mDecoded.mSide);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image = std::move(error.mDecoded);
    return true;
}

bool SaveJpeg(const TString& name, float quality, int width, int height, int stride, const uint32_t* pixels)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return false;
    TFileHandle file(FileOpen(name, kFileWriteBinary));
    if (!file)
        return false;
    jpeg_compress_struct info;
    TJpegError error;
    info.err = JpegErrors(error);
    if (setjmp(error.mJump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    // The fourth byte is skipped: a JPEG holds no alpha, so it is lost on saving.
    info.in_color_space = JCS_EXT_BGRX;
    // Derives its settings from the input colour space, so that must be set before; the quality
    // adjusts those defaults and comes after.
    jpeg_set_defaults(&info);
    // The quality is a fraction: 0.75 becomes 75. The library brings values outside 1 to 100 into
    // that range.
    jpeg_set_quality(&info, static_cast<int>(quality * 100.0f), TRUE);
    auto* destination = AllocateJpegStream<TJpegDestination>(reinterpret_cast<j_common_ptr>(&info), file.get());
    destination->mManager.init_destination = JpegInitDestination;
    destination->mManager.empty_output_buffer = JpegEmpty;
    destination->mManager.term_destination = JpegTermDestination;
    info.dest = &destination->mManager;
    jpeg_start_compress(&info, TRUE);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bytes + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(stride));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes what is still pending and calls JpegTermDestination for the last block, so it must
    // come before the compressor is destroyed along with its buffer.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool LoadJpeg2000(const TString& name, TDecodedImage& image)
{
    Fail(image);
    TFile file;
    if (!file.Open(name, kFileReadBinary))
        return false;
    uint8_t magic[12] = {};
    // The count matters: a raw code stream is recognised from 4 bytes, the boxed form needs all
    // 12.
    const int magicCount = file.Read(magic, sizeof magic);
    // The decoder reads the signature again itself, so it must start at the beginning.
    file.Seek(0, kSeekStart);
    static const uint8_t kBoxSignature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static const uint8_t kStreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};
    OPJ_CODEC_FORMAT format;
    if (magicCount >= 12 && std::memcmp(magic, kBoxSignature, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (magicCount >= 4 && std::memcmp(magic, kStreamSignature, 4) == 0)
        format = OPJ_CODEC_J2K;
    else
        return false;

    opj_stream_t* stream = opj_stream_create(kJpegBlock, OPJ_TRUE);
    if (!stream)
        return false;
    // No release function is given, because the file is a local object that outlives the stream.
    opj_stream_set_user_data(stream, &file, nullptr);
    opj_stream_set_user_data_length(stream, static_cast<OPJ_UINT64>(file.Length()));
    opj_stream_set_read_function(stream, Jp2Read);
    opj_stream_set_skip_function(stream, Jp2Skip);
    opj_stream_set_seek_function(stream, Jp2Seek);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_set_info_handler(codec, Jp2Message, nullptr);
    opj_set_warning_handler(codec, Jp2Message, nullptr);
    opj_set_error_handler(codec, Jp2Message, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* picture = nullptr;
    // The order matters, as each test guards the next: the bounds before their difference is used,
    // and size and tile count after the header but before opj_decode does the costly work.
    bool ok = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &picture) && picture
        && picture->x1 > picture->x0 && picture->y1 > picture->y0
        && SizeAccepted(name, picture->x1 - picture->x0, picture->y1 - picture->y0) && picture->numcomps > 0
        && Jp2TilingReasonable(codec, *picture, name) && opj_decode(codec, stream, picture) && opj_end_decompress(codec, stream);
    TDecodedImage decoded;
    if (ok)
        ok = AllocateImage(decoded, static_cast<int>(picture->x1 - picture->x0), static_cast<int>(picture->y1 - picture->y0));
    if (ok) {
        const int width = decoded.mWidth;
        const int height = decoded.mHeight;
        const int side = decoded.mSide;
        // One component is grey, two are grey with alpha. The grey component then serves blue,
        // green and red alike.
        const bool grey = picture->color_space == OPJ_CLRSPC_GRAY || picture->numcomps < 3;
        // Component per byte (blue, green, red, alpha); -1 when absent.
        int source[4];
        if (grey) {
            source[0] = source[1] = source[2] = 0;
            source[3] = picture->numcomps >= 2 ? 1 : -1;
        } else {
            source[0] = 2;
            source[1] = 1;
            source[2] = 0;
            source[3] = picture->numcomps >= 4 ? 3 : -1;
        }
        // A component without usable data counts as absent: a missing colour reads as 0 and a
        // missing alpha as 255. The alpha flag below is therefore taken after this step.
        for (int& index : source) {
            if (index >= 0 && !Jp2Usable(picture->comps[index]))
                index = -1;
        }
        decoded.mHasAlpha = source[3] >= 0;
        for (int y = 0; y < height; ++y) {
            uint32_t* row = decoded.mPixels.get() + static_cast<size_t>(y) * side;
            for (int x = 0; x < width; ++x) {
                uint32_t pixel = 0;
                for (int byte = 0; byte < 4; ++byte) {
                    const uint32_t value = source[byte] >= 0
                        ? Jp2Sample(picture->comps[source[byte]], *picture, x, y)
                        : (byte == 3 ? 0xFFu : 0u);
                    // Byte 0 is the lowest: blue 0x10, green 0x20, red 0x30 and alpha 0xFF give
                    // 0xFF302010.
                    pixel |= value << (8 * byte);
                }
                row[x] = pixel;
            }
            // The padding repeats the last pixel of the row, and the rows below repeat the last
            // row. This comes first, because the copied row must already include its own padding.
            for (int x = width; x < side; ++x)
                row[x] = row[width - 1];
        }
        const uint32_t* last = decoded.mPixels.get() + static_cast<size_t>(height - 1) * side;
        for (int y = height; y < side; ++y)
            std::memcpy(decoded.mPixels.get() + static_cast<size_t>(y) * side, last, static_cast<size_t>(side) * 4);
    }
    // Reached by success and failure alike. The picture may exist even if a later check refused
    // it, so it is tested on its own and not by ok.
    if (picture)
        opj_image_destroy(picture);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    if (!ok)
        return false;
    image = std::move(decoded);
    return true;
}
