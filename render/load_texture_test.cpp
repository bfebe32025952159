/*
 * Writes small image files into a temporary folder, loads them through LoadTexture or
 * LoadTextures, and reads the resulting textures back as 0xAARRGGBB words to compare with the
 * source picture. The fixture holds the device, the folder and a log of message boxes, so a test
 * can also check what was shown and how many textures are still alive. A forwarding device makes a
 * chosen texture creation fail, which reaches the clean-up paths. The later tests compare loading
 * together with loading in turn, and check which texels survive when a PNG breaks off inside its
 * pixel data.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <memory>

#include "device/drawing_context.h"
#include "os/utf.h"
#include "render/texture.h"
#include "render/texture_loads.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_device.h"

namespace {

// The pixels of a default-pool texture, read through its surface's drawing context.
Picture ReadBack(GfxTexture* texture) {
  GfxSurface* surface = nullptr;
  DrawingContext* context = nullptr;
  Picture picture;
  // A failed step yields an empty picture or one without pixels, so a comparison with expected
  // pixels fails instead of reading through a null pointer.
  if (texture->GetSurfaceLevel(0, &surface) != kGfxOk) return picture;
  if (surface->GetDC(&context) == kGfxOk) {
    const PixelTarget& target = context->target;
    picture.width = target.width;
    picture.height = target.height;
    for (int32_t y = 0; y < target.height; ++y) {
      // The pitch is the distance between rows in bytes and may exceed width × 4, so each row
      // start is computed from it.
      const uint8_t* row = target.bits + static_cast<ptrdiff_t>(y) * target.pitch;
      for (int32_t x = 0; x < target.width; ++x) {
        const uint8_t* p = row + x * 4;
        // Bytes 30 20 10 80 (hex) become 0x80102030. Only alpha needs the cast: the other shifts
        // fit in an int, but 255 << 24 does not.
        picture.pixels.push_back(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
      }
    }
    surface->ReleaseDC(context);
  }
  // Gives back the reference GetSurfaceLevel handed out. The tests count references and live
  // textures after reading back, so one kept here would upset them.
  surface->Release();
  return picture;
}

GfxSurfaceDesc DescOf(GfxTexture* texture) {
  // Zeroed first, so fields that the unchecked call does not write read as 0.
  GfxSurfaceDesc desc{};
  texture->GetLevelDesc(0, &desc);
  return desc;
}

using TexturePtr = std::unique_ptr<GfxTexture, ReleaseDeleter>;

// A test body's own textures are destroyed before these members, so they are released while the
// device still exists.
class LoadTextureTest : public testing::Test {
 protected:
  // The TexturePtr takes over the caller's reference that LoadTexture returns; a null result stays
  // null and nothing is released for it.
  TexturePtr Load(const std::string& name) { return TexturePtr(LoadTexture(gpu.device, folder.Path(name))); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(folder.NativePath(name), bytes);
  }
  // The first three quarters of a PNG file, loaded: the texels it left.
  Picture LoadCut(const std::vector<uint8_t>& png) {
    // The multiplication comes first, so 1000 bytes give 750; dividing first would lose up to
    // three bytes before the scaling.
    Write("cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() * 3 / 4));
    DebugCapture debug;
    TexturePtr texture = Load("cut.png");
    // The fatal ASSERT macros need a function returning void, so null is noted here and handled by
    // hand below. The empty picture then stops the caller at its size check.
    EXPECT_NE(texture, nullptr);
    return texture != nullptr ? ReadBack(texture.get()) : Picture{};
  }
  size_t LiveTextures() const {
    const std::vector<std::string> live = gpu.device->LiveObjects();
    // rfind with position 0 can match only at the start, so this counts the names beginning with
    // "texture". It asks the real device, which also sees textures created through a
    // FailingDevice.
    return static_cast<size_t>(std::count_if(
        live.begin(), live.end(), [](const std::string& s) { return s.rfind("texture", 0) == 0; }));
  }

  TestDevice gpu;
  TempFolder folder;
  MessageBoxLog boxes;
};

// Six different pixels in an uneven shape, so a flipped, mirrored or channel-swapped result cannot
// match. The first one has colour but alpha 0, which would be lost if colours were multiplied by
// alpha.
const Picture kPicture{3, 2, {0x00102030, 0x80405060, 0xFF708090, 0x01A0B0C0, 0x7FD0E0F0, 0xFF010203}};

// The expected pixels for files whose alpha is absent or ignored: 0x00102030 becomes 0xFF102030.
// The parameter is a copy, so kPicture stays unchanged.
std::vector<uint32_t> Opaque(std::vector<uint32_t> pixels) {
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
  return pixels;
}

// The last case holds BMP bytes under a name ending in .png: ".bmp" is looked for first anywhere
// in the path, so the BMP reader must be the one that runs.
TEST_F(LoadTextureTest, EachKindOfFileArrivesRightWayUp) {
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    GfxFormat format;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"rgb.png", PngBytes(kPicture, false), kFormatA8R8G8B8, Opaque(kPicture.pixels)},
      {"rgba.png", PngBytes(kPicture, true), kFormatA8R8G8B8, kPicture.pixels},
      {"t24.tga", TgaBytes(kPicture, 24), kFormatX8R8G8B8, Opaque(kPicture.pixels)},
      {"t32.tga", TgaBytes(kPicture, 32), kFormatA8R8G8B8, kPicture.pixels},
      {"up.bmp", BmpBytes(kPicture), kFormatA8R8G8B8, Opaque(kPicture.pixels)},
      {"down.bmp", BmpBytes(kPicture, true), kFormatA8R8G8B8, Opaque(kPicture.pixels)},
      {"really.bmp.png", BmpBytes(kPicture), kFormatA8R8G8B8, Opaque(kPicture.pixels)},
  };
  for (const Case& c : cases) {
    Write(c.file, c.bytes);
    DebugCapture debug;
    TexturePtr texture = Load(c.file);
    ASSERT_NE(texture, nullptr) << c.file;
    const GfxSurfaceDesc desc = DescOf(texture.get());
    EXPECT_EQ(desc.pool, kPoolDefault) << c.file;
    EXPECT_EQ(desc.usage, 0u) << c.file;
    EXPECT_EQ(desc.format, c.format) << c.file;
    EXPECT_EQ(HexPixels(ReadBack(texture.get()).pixels), HexPixels(c.pixels)) << c.file;
    // One reference means the caller is the sole owner; FinishLoad keeps none for itself.
    EXPECT_EQ(texture->RefCount(), 1u) << c.file;
    // The texture of the previous case went at the end of its loop pass, so a count of 2 here
    // would mean that the staging texture was left behind.
    EXPECT_EQ(LiveTextures(), 1u) << c.file << ": the staging texture is gone";
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LoadTextureTest, MissingPngStillGivesAnEmpty256By256Texture) {
  DebugCapture debug;
  TexturePtr texture = Load("TOVA_MainMenu.png");
  ASSERT_NE(texture, nullptr);
  const GfxSurfaceDesc desc = DescOf(texture.get());
  EXPECT_EQ(desc.width, 256u);
  EXPECT_EQ(desc.height, 256u);
  EXPECT_EQ(desc.format, kFormatA8R8G8B8);
  // The pair of lines comes twice because the path is opened twice: once by ReadImageInfo for the
  // size and once by the PNG reader that FillStaging runs.
  EXPECT_EQ(debug.Text(), u"LoadPng : No File\n\nLoadPng : No File\n\n");
  // The staging texture was never written, and its zero bytes are still copied to the result.
  const Picture picture = ReadBack(texture.get());
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint32_t p) { return p == 0; }));
}

// The size comes from the header in a first step and the pixels from a reader in a second. When
// only the second fails, the texture has the file's size and holds zero bytes, and the caller gets
// no error.
TEST_F(LoadTextureTest, FilesFailingTheReaderGiveTheirSizeUnfilled) {
  std::vector<uint8_t> compressed = BmpBytes(kPicture);
  PutLittleEndian32(compressed, kBmpCompressionOffset, 1);
  std::vector<uint8_t> truncatedBmp = BmpBytes(kPicture);
  // One missing byte is enough for the whole picture to stay zero: a short BMP does not keep the
  // rows that were there, unlike the cut PNG files tested further down.
  truncatedBmp.resize(truncatedBmp.size() - 1);
  std::vector<uint8_t> runLength = TgaBytes(kPicture, 32);
  // Byte 2 of a TGA header is the image type, and 10 is run-length encoded colour. The pixel bytes
  // stay as they were, since the type alone must turn the file away.
  runLength[2] = 10;
  // The 40 bytes kept below cover the 8-byte signature, the 25-byte header chunk and 7 bytes more.
  // Although the 3 x 2 size is among them, the expected texture is the 256 x 256 default.
  const std::vector<uint8_t> png = PngBytes(kPicture, true);
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    uint32_t width, height;
  } cases[] = {
      {"compressed.bmp", compressed, 3, 2},
      {"truncated.bmp", truncatedBmp, 3, 2},
      {"rle.tga", runLength, 3, 2},
      {"text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, 256, 256},
      {"cut before the pixels.png", std::vector<uint8_t>(png.begin(), png.begin() + 40), 256, 256},
  };
  for (const Case& c : cases) {
    Write(c.file, c.bytes);
    DebugCapture debug;
    TexturePtr texture = Load(c.file);
    ASSERT_NE(texture, nullptr) << c.file;
    EXPECT_EQ(DescOf(texture.get()).width, c.width) << c.file;
    EXPECT_EQ(DescOf(texture.get()).height, c.height) << c.file;
    const Picture picture = ReadBack(texture.get());
    EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint32_t p) { return p == 0; }))
        << c.file;
  }
}

TEST_F(LoadTextureTest, NoTextureWhenTheFileSaysNothingUsable) {
  std::vector<uint8_t> tga16 = TgaBytes(kPicture, 24);
  // Byte 16 of a TGA header is the depth in bits; 16 is neither 24 nor 32, so there is no format
  // for it.
  tga16[16] = 16;
  std::vector<uint8_t> tgaHuge = TgaBytes(kPicture, 24);
  // Offsets 12 and 14 hold the width and height. 65535 is the largest value the fields can carry
  // and lies far above kMaxImageSide, 4096.
  PutLittleEndian16(tgaHuge, 12, 65535);
  PutLittleEndian16(tgaHuge, 14, 65535);
  std::vector<uint8_t> bmpHuge = BmpBytes(kPicture);
  PutLittleEndian32(bmpHuge, kBmpWidthOffset, 0x7FFFFFFF);
  // Read as a signed number this is -2147483648, whose positive counterpart does not fit in 32
  // bits, so a reader that simply negates a top-down height would overflow.
  PutLittleEndian32(bmpHuge, kBmpHeightOffset, 0x80000000u);
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"depth16.tga", tga16},
      {"huge.tga", tgaHuge},
      {"huge.bmp", bmpHuge},
      {"empty.bmp", {}},
      {"picture.jpg", PngBytes(kPicture, false)},
      {"picture.PNG", PngBytes(kPicture, false)},
  };
  // The last two cases hold valid PNG bytes: the path alone decides the type, and ".PNG" does not
  // match because the search is case-sensitive.
  for (const Case& c : cases) {
    Write(c.file, c.bytes);
    EXPECT_EQ(Load(c.file), nullptr) << c.file;
  }
  // Unlike a missing PNG, a missing TGA or BMP has no default size to fall back on.
  EXPECT_EQ(Load("missing.tga"), nullptr);
  EXPECT_EQ(Load("missing.bmp"), nullptr);
  EXPECT_EQ(LiveTextures(), 0u);
  // These loads end before any CreateTexture call, and only a failed creation shows a box.
  EXPECT_TRUE(boxes.boxes.empty());
}

// The same file decoded by libpng's simplified reader, straight to blue, green, red, alpha.
Picture DecodeDirectly(const std::string& path) {
  // libpng requires the structure to be zeroed and its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // Set after the header is read, because that call fills in the file's own format. On a
  // little-endian machine the bytes blue, green, red, alpha form the same 0xAARRGGBB words as
  // ReadBack produces.
  image.format = PNG_FORMAT_BGRA;
  picture.width = static_cast<int32_t>(image.width);
  picture.height = static_cast<int32_t>(image.height);
  picture.pixels.resize(static_cast<size_t>(image.width) * image.height);
  // A row stride of 0 means tightly packed rows. After a failure the pixels are dropped, so the
  // caller's check for an empty picture catches it.
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) picture.pixels.clear();
  return picture;
}

TEST_F(LoadTextureTest, ShippedImagesLoadAsAnotherDecoderSeesThem) {
  for (const char* name : {"TOVA_MainMenu.png", "TOVA_MainMenuHilite.png", "TOVA_ShopTop.png",
                           "TOVA_ShopLeft.png", "TOVA_ShopMenu.png", "TOVA_ShopBar.png", "TOVA_Face.png"}) {
    // The path is relative, so the test must run from the directory that contains Data.
    const std::string path = std::string("Data/") + name;
    const Picture expected = DecodeDirectly(path);
    ASSERT_FALSE(expected.pixels.empty()) << path;
    DebugCapture debug;
    TexturePtr texture(LoadTexture(gpu.device, Utf8ToUtf16(path)));
    ASSERT_NE(texture, nullptr) << path;
    const Picture loaded = ReadBack(texture.get());
    EXPECT_EQ(loaded.width, expected.width) << path;
    EXPECT_EQ(loaded.height, expected.height) << path;
    // Compared as a bool, so a mismatch does not print every pixel of both pictures.
    EXPECT_TRUE(loaded.pixels == expected.pixels) << path;
    EXPECT_EQ(debug.Text(), u"OK\nOK2\nOK3\nOK4\nOK4\n") << path;
  }
}

// StartLoad returns on a null device before it looks at the file, so the test needs neither the
// fixture nor the image.
TEST(LoadTexture, NoDeviceNoTexture) {
  EXPECT_EQ(LoadTexture(nullptr, u"Data/TOVA_Face.png"), nullptr);
}

// Forwards everything to a real device, failing the CreateTexture calls it is told to fail.
class FailingDevice : public GfxDevice {
 public:
  // The inner device is borrowed and must outlive this one. Textures come straight from it,
  // unwrapped, so they can be passed back to it as they are and may outlive the wrapper.
  explicit FailingDevice(GfxDevice* inner) : inner_(inner) {}
  int32_t failAtCreate = 0;  // 1: the first CreateTexture fails, 2: the second
  int32_t creates = 0;

  GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                          GfxPool pool, GfxTexture** texture) override {
    // Counting starts at 1 and runs over the wrapper's whole life, so the default failAtCreate of
    // 0 matches no call.
    if (++creates == failAtCreate) {
      *texture = nullptr;
      return kGfxOutOfMemory;
    }
    return inner_->CreateTexture(width, height, levels, usage, format, pool, texture);
  }
  GfxResult UpdateTexture(GfxTexture* source, GfxTexture* destination) override {
    return inner_->UpdateTexture(source, destination);
  }
  GfxResult TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
  GfxResult Reset(GfxPresentParams* params) override { return inner_->Reset(params); }
  GfxResult Clear(uint32_t count, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                  uint32_t stencil) override {
    return inner_->Clear(count, rects, flags, colour, z, stencil);
  }
  GfxResult BeginScene() override { return inner_->BeginScene(); }
  GfxResult EndScene() override { return inner_->EndScene(); }
  GfxResult Present() override { return inner_->Present(); }
  GfxResult SetTransform(GfxTransform which, const GfxMatrix* matrix) override {
    return inner_->SetTransform(which, matrix);
  }
  GfxResult GetTransform(GfxTransform which, GfxMatrix* matrix) override {
    return inner_->GetTransform(which, matrix);
  }
  GfxResult SetRenderState(GfxRenderState state, uint32_t value) override {
    return inner_->SetRenderState(state, value);
  }
  GfxResult GetRenderState(GfxRenderState state, uint32_t* value) override {
    return inner_->GetRenderState(state, value);
  }
  GfxResult SetTextureStageState(uint32_t stage, GfxStageState state, uint32_t value) override {
    return inner_->SetTextureStageState(stage, state, value);
  }
  GfxResult GetTextureStageState(uint32_t stage, GfxStageState state, uint32_t* value) override {
    return inner_->GetTextureStageState(stage, state, value);
  }
  GfxResult SetVertexShader(GfxVertexShader* shader) override { return inner_->SetVertexShader(shader); }
  GfxResult SetFVF(uint32_t fvf) override { return inner_->SetFVF(fvf); }
  GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                            uint32_t stride) override {
    return inner_->SetStreamSource(stream, buffer, offset, stride);
  }
  GfxResult SetTexture(uint32_t stage, GfxTexture* texture) override {
    return inner_->SetTexture(stage, texture);
  }
  GfxResult DrawPrimitive(GfxPrimitive type, uint32_t start, uint32_t count) override {
    return inner_->DrawPrimitive(type, start, count);
  }
  GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                               GfxVertexBuffer** buffer) override {
    return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer);
  }
  BackBufferPixels BackBuffer() override { return inner_->BackBuffer(); }
  uint32_t BackBufferWidth() const override { return inner_->BackBufferWidth(); }
  uint32_t BackBufferHeight() const override { return inner_->BackBufferHeight(); }
  std::vector<std::string> LiveObjects() const override { return inner_->LiveObjects(); }

 private:
  GfxDevice* inner_;
};

// Each load creates the staging texture first and the result second. Failing the second is the
// case where the staging texture already exists and has to be released.
TEST_F(LoadTextureTest, CreationFailureShowsFailedAndLeaksNothing) {
  Write("image.png", PngBytes(kPicture, true));
  for (int32_t failing : {1, 2}) {
    // A new log for each pass, so the one expected box is not added to that of the pass before.
    MessageBoxLog log;
    std::unique_ptr<FailingDevice, ReleaseDeleter> device(new FailingDevice(gpu.device));
    device->failAtCreate = failing;
    DebugCapture debug;
    EXPECT_EQ(LoadTexture(device.get(), folder.Path("image.png")), nullptr) << failing;
    EXPECT_EQ(log.boxes, (std::vector<MessageBoxLog::Box>{{u"Failed", u"MB"}})) << failing;
    // Creation stops at the failure: when the first call fails, the second is not tried.
    EXPECT_EQ(device->creates, failing);
    EXPECT_EQ(debug.Text(), u"") << "no reader runs";
    EXPECT_EQ(LiveTextures(), 0u) << failing;
  }
}

// Message boxes written into the debugger output, so that one text shows the order of both.
class BoxesInDebugOutput : public SystemServices {
 public:
  // Installs itself and remembers the services it replaces. The destructor puts those back, so
  // nested replacements must end in the reverse order.
  BoxesInDebugOutput() : previous_(SetSystemServices(this)) {}
  ~BoxesInDebugOutput() override { SetSystemServices(previous_); }
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override {
    WriteDebugOutput(u"[" + std::u16string(caption) + u": " + std::u16string(text) + u"]\n");
  }
  void Sleep(uint32_t) override {}

 private:
  SystemServices* previous_;
};

// Pixels no run-length or dictionary match can shorten much, so that a cut file ends inside them.
Picture Noise(int32_t width, int32_t height) {
  Picture picture{width, height, {}};
  // The fixed start value gives the same picture on each run, and the unsigned arithmetic wraps by
  // definition. The first pixel is 214013 + 2531011 = 2745024, or 0x0029E2C0.
  uint32_t state = 1;
  for (int32_t i = 0; i < width * height; ++i) {
    state = state * 214013u + 2531011u;
    picture.pixels.push_back(state);
  }
  return picture;
}

TEST_F(LoadTextureTest, LoadingTogetherGivesWhatLoadingInTurnGives) {
  const Picture noise = Noise(64, 64);
  const std::vector<uint8_t> noisePng = PngBytes(noise, true);
  Write("noise.png", noisePng);
  Write("cut in the pixels.png",
        std::vector<uint8_t>(noisePng.begin(), noisePng.begin() + noisePng.size() / 2));
  Write("text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  Write("rgb.png", PngBytes(kPicture, false));
  Write("up.bmp", BmpBytes(kPicture));
  Write("t32.tga", TgaBytes(kPicture, 32));
  Write("picture.jpg", PngBytes(kPicture, false));
  std::vector<std::u16string> paths;
  for (const char* name : {"noise.png", "missing.png", "text.png", "cut in the pixels.png", "picture.jpg",
                           "rgb.png", "up.bmp", "t32.tga", "noise.png"}) {
    paths.push_back(folder.Path(name));
  }
  struct Loaded {
    std::vector<TexturePtr> textures;
    std::u16string output;
  };
  // The sixth texture made, the third file's result texture, fails: that load ends in a message box.
  auto load = [&](bool together) {
    BoxesInDebugOutput boxesInOutput;
    std::unique_ptr<FailingDevice, ReleaseDeleter> device(new FailingDevice(gpu.device));
    // Two creations per file: noise.png takes 1 and 2, missing.png 3 and 4, text.png 5 and 6. The
    // number hits the same file both ways only because the creations stay in file order even when
    // helper threads do the filling.
    device->failAtCreate = 6;
    DebugCapture debug;
    Loaded loaded;
    if (together) {
      for (GfxTexture* texture : LoadTextures(device.get(), paths)) loaded.textures.emplace_back(texture);
    } else {
      for (const std::u16string& path : paths) loaded.textures.emplace_back(LoadTexture(device.get(), path));
    }
    // Taken while the capture is alive and after the loads have finished, since Finish replays the
    // recorded lines of each file.
    loaded.output = debug.Text();
    return loaded;
  };
  // Both results stay alive to the end of the test, for the comparison and for the final texture
  // count.
  const Loaded inTurn = load(false);
  const Loaded together = load(true);

  EXPECT_EQ(Utf16ToUtf8(together.output), Utf16ToUtf8(inTurn.output));
  // The box follows missing.png's lines directly and precedes the first "OK" of the next file, so
  // replaying must keep boxes and debugger lines in one order, file by file.
  EXPECT_NE(inTurn.output.find(u"LoadPng : No File\n\nLoadPng : No File\n\n[MB: Failed]\nOK\n"),
            std::u16string::npos)
      << Utf16ToUtf8(inTurn.output);
  ASSERT_EQ(together.textures.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string name = Utf16ToUtf8(paths[i]);
    // Fatal on a mismatch, because the lines below use both pointers after testing only one of
    // them.
    ASSERT_EQ(together.textures[i] == nullptr, inTurn.textures[i] == nullptr) << name;
    if (inTurn.textures[i] == nullptr) continue;
    EXPECT_EQ(DescOf(together.textures[i].get()).format, DescOf(inTurn.textures[i].get()).format) << name;
    const Picture a = ReadBack(together.textures[i].get());
    const Picture b = ReadBack(inTurn.textures[i].get());
    EXPECT_EQ(a.width, b.width) << name;
    EXPECT_EQ(a.height, b.height) << name;
    EXPECT_TRUE(a.pixels == b.pixels) << name;
  }
  EXPECT_EQ(together.textures[2], nullptr) << "the failed creation";
  EXPECT_EQ(together.textures[4], nullptr) << "no known type";
  EXPECT_TRUE(ReadBack(together.textures[0].get()).pixels == noise.pixels);
  EXPECT_TRUE(ReadBack(together.textures[8].get()).pixels == noise.pixels);
  // Nine paths, less the failed creation and the unknown type, leave seven for each way.
  EXPECT_EQ(LiveTextures(), 2 * 7u) << "seven textures from each way, and no staging texture";
}

// Each pass of an interlaced image writes some pixels of every row: where a cut file stops, every
// texel is either its pixel or still zero bytes.
TEST_F(LoadTextureTest, InterlacedPngCutInThePixelsKeepsWhatWasRead) {
  const Picture noise = Noise(64, 64);
  PngImage image{64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, true};
  for (int32_t y = 0; y < 64; ++y) {
    std::vector<uint8_t>& row = image.rows.emplace_back();
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t p = noise.pixels[static_cast<size_t>(y * 64 + x)];
      // PNG stores red, green, blue, alpha, so the 0xAARRGGBB word is taken apart in that order.
      row.insert(row.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
  }
  const Picture loaded = LoadCut(PngBytes(image));
  ASSERT_EQ(loaded.pixels.size(), noise.pixels.size());
  size_t read = 0;
  for (size_t i = 0; i < noise.pixels.size(); ++i) {
    if (loaded.pixels[i] == noise.pixels[i]) {
      ++read;
    } else {
      // A texel that is neither its final pixel nor zero would mean a half-written one, or a pixel
      // of an early pass spread over its neighbours.
      EXPECT_EQ(loaded.pixels[i], 0u) << "texel " << i;
    }
  }
  // An eighth is 512 of 4096 texels, just what the first four interlace passes hold together (64 +
  // 64 + 128 + 256), so reading must have gone beyond them. The upper bound shows that the cut did
  // fall inside the pixels.
  EXPECT_GT(read, noise.pixels.size() / 8);
  EXPECT_LT(read, noise.pixels.size());
}

// Rows before the point where a file breaks off keep their pixels; the ones after are zero bytes.
TEST_F(LoadTextureTest, PngCutInThePixelsKeepsTheRowsRead) {
  const Picture noise = Noise(64, 64);
  // libpng reads the file 8 KiB at a time: the first piece holds about half the rows.
  const Picture loaded = LoadCut(PngBytes(noise, true));
  ASSERT_EQ(loaded.pixels.size(), noise.pixels.size());
  const auto rowOf = [](const Picture& picture, int32_t y) {
    return std::vector<uint32_t>(picture.pixels.begin() + y * picture.width,
                                 picture.pixels.begin() + (y + 1) * picture.width);
  };
  // Counts the unbroken run of correct rows from the top; the first row that differs in any texel
  // ends it.
  int32_t rowsRead = 0;
  while (rowsRead < 64 && rowOf(loaded, rowsRead) == rowOf(noise, rowsRead)) ++rowsRead;
  // The bounds are wide because the exact row depends on how the data was compressed and buffered.
  // They only make sure that both parts, read and unread, have rows to check.
  EXPECT_GT(rowsRead, 8);
  EXPECT_LT(rowsRead, 56);
  // Starts at the first row that did not match, so a row filled only in part fails too: with 30
  // rows read, rows 30 to 63 must be all zero.
  for (int32_t y = rowsRead; y < 64; ++y)
    EXPECT_EQ(rowOf(loaded, y), std::vector<uint32_t>(64, 0u)) << "row " << y;
}

}  // namespace
