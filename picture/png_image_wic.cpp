// Pictures as PNG files on Windows, through its imaging component (WIC): the same pictures as
// png_image.cpp writes with libpng, which the mingw build does not have. WIC encodes into a
// stream in memory, which is then written to the file in one piece.
#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <vector>

#include "picture/png_image.h"

namespace {

// Releases a COM object at the end of its scope.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    // Gives up the one reference that the creating call handed over; copying is deleted because
    // two holders would release it twice.
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // For a call that stores a new object here. Use it only while empty: an object already held
  // would be overwritten without being released.
  T** out() { return &object_; }
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

// COM on this thread for as long as it lives, unless the thread has it already in another form.
class ComUse {
 public:
  ComUse() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComUse() {
    // Each successful CoInitializeEx, including one that finds COM already started in this form,
    // needs its own CoUninitialize. RPC_E_CHANGED_MODE took no reference, so it must not be
    // balanced, though COM can be used.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComUse(const ComUse&) = delete;
  ComUse& operator=(const ComUse&) = delete;
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

std::string Failure(const char* step, HRESULT result) {
  char text[96];
  std::snprintf(text, sizeof text, "the imaging component failed to %s (error 0x%08lX)", step,
                static_cast<unsigned long>(result));
  return text;
}

// The picture encoded as PNG into stream; the reason where it could not be.
bool Encode(const PngPicture& picture, IStream* stream, std::string* error) {
  Held<IWICImagingFactory> factory;
  HRESULT result =
      CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
  // The comma operator stores the reason first and then makes false the value returned; the other
  // early exits work the same way.
  if (FAILED(result)) return *error = Failure("start", result), false;
  Held<IWICBitmapEncoder> encoder;
  result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
  // From here each step runs only if those before it succeeded, so result keeps the first failure
  // and no null encoder or frame is used.
  if (SUCCEEDED(result)) result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
  Held<IWICBitmapFrameEncode> frame;
  if (SUCCEEDED(result)) result = encoder->CreateNewFrame(frame.out(), nullptr);
  if (SUCCEEDED(result)) result = frame->Initialize(nullptr);
  if (SUCCEEDED(result)) result = frame->SetSize(picture.width, picture.height);
  if (FAILED(result)) return *error = Failure("make a PNG", result), false;

  const bool indexed = picture.colour_map != nullptr;
  WICPixelFormatGUID format =
      indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR;
  result = frame->SetPixelFormat(&format);
  // SetPixelFormat may succeed and yet put a different format, the nearest one the encoder
  // supports, into format. Rows in the layout prepared below would then be misread, so a
  // substitute counts as a failure, reported as E_FAIL because result itself holds success.
  const bool same_format =
      IsEqualGUID(format, indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat24bppBGR);
  if (FAILED(result) || !same_format) {
    return *error = Failure("take the pixels' format", FAILED(result) ? result : E_FAIL), false;
  }
  if (indexed) {
    WICColor colours[256];
    for (int i = 0; i < 256; ++i) {
      const std::uint8_t* rgb = picture.colour_map + 3 * i;
      // WICColor is alpha, red, green, blue from the top byte down, here fully opaque: the triple
      // 10, 20, 30 becomes 0xFF0A141E.
      colours[i] = 0xFF000000u | (static_cast<WICColor>(rgb[0]) << 16) |
                   (static_cast<WICColor>(rgb[1]) << 8) | rgb[2];
    }
    Held<IWICPalette> palette;
    result = factory->CreatePalette(palette.out());
    if (SUCCEEDED(result)) result = palette->InitializeCustom(colours, 256);
    if (SUCCEEDED(result)) result = frame->SetPalette(palette.get());
    if (FAILED(result)) return *error = Failure("take the palette", result), false;
  }

  const int row_bytes = picture.width * (indexed ? 1 : 3);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  // WIC takes blue first, while fill_row gives red first. The swap goes into a second buffer
  // because fill_row may leave row as it was for a repeated line; swapped in place, that line
  // would have red and blue exchanged again. With blocks 6 high, five of every six calls leave it
  // so.
  std::vector<std::uint8_t> bgr(indexed ? 0 : row.size());
  for (int y = 0; y < picture.height && SUCCEEDED(result); ++y) {
    picture.fill_row(y, row.data());
    BYTE* pixels = row.data();
    if (!indexed) {
      for (int x = 0; x < picture.width; ++x) {
        bgr[3 * x] = row[3 * x + 2];
        bgr[3 * x + 1] = row[3 * x + 1];
        bgr[3 * x + 2] = row[3 * x];
      }
      pixels = bgr.data();
    }
    // One line a call, so the stride and the buffer size are both row_bytes: 320 for an indexed
    // line of 320 pixels, 4800 for an RGB line of 1600.
    result = frame->WritePixels(1, row_bytes, row_bytes, pixels);
  }
  // The frame has to be committed before the encoder, which finishes the file; only then is the
  // PNG in the stream complete.
  if (SUCCEEDED(result)) result = frame->Commit();
  if (SUCCEEDED(result)) result = encoder->Commit();
  if (FAILED(result)) return *error = Failure("write the PNG", result), false;
  return true;
}

}  // namespace

bool WritePngPicture(const PngPicture& picture, std::FILE* out, std::string* error) {
  // Declared before the stream so that it is destroyed after it: the stream must be released while
  // COM is still running.
  const ComUse com;
  if (!com.usable()) return *error = "COM cannot be started", false;
  Held<IStream> stream;
  // TRUE makes the stream free its memory block on its last release, so the handle fetched below
  // is borrowed and must not be freed here.
  const HRESULT made = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
  if (FAILED(made)) return *error = Failure("make a stream", made), false;
  if (!Encode(picture, stream.get(), error)) return false;
  HGLOBAL memory = nullptr;
  STATSTG status{};
  // Asked for only after encoding, since the block may be moved to a new handle as the stream
  // grows.
  if (FAILED(GetHGlobalFromStream(stream.get(), &memory)) ||
      FAILED(stream->Stat(&status, STATFLAG_NONAME))) {
    return *error = "the imaging component's PNG cannot be read", false;
  }
  // The stream's own length, not GlobalSize: the block may be larger than the PNG, and the excess
  // would end up in the file.
  const auto size = static_cast<std::size_t>(status.cbSize.QuadPart);
  const void* bytes = GlobalLock(memory);
  // The flush belongs to the test: fwrite may only have filled the C library's buffer, and a full
  // disk would show up later, after success was reported.
  const bool written =
      bytes != nullptr && std::fwrite(bytes, 1, size, out) == size && std::fflush(out) == 0;
  if (bytes != nullptr) GlobalUnlock(memory);
  if (!written) *error = std::strerror(errno);
  return written;
}
