// vectorize_logo through the engine router: size limit, decoding errors, no files, concurrency.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "src/commands/command_router.h"
#include "src/qr/qr_style.h"  // with the tracer's header: one logo bound, no second definition
#include "src/trace/color_tracer.h"
#include "src/trace/logo_vectorizer.h"
#include "tests/support/outside_tools.h"
#include "tests/support/sanitizers.h"
#include "trace/trace_test_images.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

// Wraps the bytes as a JSON binary value under "logoData", the form in-process callers send; the
// command-line form sends a plain array of numbers instead.
json logoArgs(const std::vector<std::uint8_t>& bytes) { return json{{"logoData", json::binary(bytes)}}; }

// Runs the command synchronously through the shared router. On success the value holds the SVG
// text as a JSON string.
CommandResult vectorize(const std::vector<std::uint8_t>& bytes) {
  return engineRouter().invokeAndWait("vectorize_logo", logoArgs(bytes));
}

// Gives the reference result that the command's output must match byte for byte. The image is
// converted to RGBA8888 so the view sees four bytes per pixel, and bytesPerLine is passed because
// rows may be padded beyond width × 4.
std::string traceDirectly(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  return trace::traceToSvg(trace::RgbaView{rgba.width(), rgba.height(), rgba.constBits(), std::size_t(rgba.bytesPerLine())});
}

// Computes the standard CRC-32 that PNG requires for each chunk: reflected polynomial 0xedb88320,
// register starting at all ones, result inverted.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only when a 1 bit is shifted out, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A valid PNG of exactly `total` bytes: a private ancillary chunk, which decoders skip, pads it.
std::vector<std::uint8_t> paddedPng(const QImage& image, std::size_t total) {
  std::vector<std::uint8_t> png = testing::encodePng(image);
  const std::size_t iend = png.size() - 12;  // the IEND chunk is always the last 12 bytes
  // The padding chunk adds 12 bytes of framing (length, type, CRC) to its payload, so png.size() +
  // 12 + data == total. A 1000-byte PNG padded to 5242880 gives data = 5241868. total must be at
  // least png.size() + 12.
  const std::size_t data = total - png.size() - 12;
  std::vector<std::uint8_t> chunk(12 + data, 0);
  // The length field is a big-endian 32-bit count of payload bytes only.
  chunk[0] = std::uint8_t(data >> 24);
  chunk[1] = std::uint8_t(data >> 16);
  chunk[2] = std::uint8_t(data >> 8);
  chunk[3] = std::uint8_t(data);
  // In "paDd" the lowercase first letter marks the chunk ancillary and the lowercase second marks
  // it private, so decoders skip it. The third letter is uppercase as PNG requires.
  std::memcpy(&chunk[4], "paDd", 4);
  // The CRC covers the type and the zero payload but not the length field.
  const std::uint32_t crc = crc32(&chunk[4], 4 + data);
  // The CRC is stored big-endian right after the payload.
  for (int i = 0; i < 4; ++i) chunk[8 + data + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
  // The chunk goes before IEND, because decoders stop reading at IEND.
  png.insert(png.begin() + std::ptrdiff_t(iend), chunk.begin(), chunk.end());
  return png;
}

// Points the temporary folder at a private empty one for the test's duration.
class PrivateTempDir {
 public:
  // m_dir is built first, in the original temporary location, and only then is the old value
  // captured and TMPDIR redirected into it. qgetenv returns a null array when the variable was
  // unset.
  PrivateTempDir() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toUtf8()); }
  // Null and empty are told apart, so an unset TMPDIR is unset again rather than set to an empty
  // string. m_dir is removed after this body runs.
  ~PrivateTempDir() { m_old.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", m_old); }
  // Hidden files are counted too; only "." and ".." are left out.
  QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
  QString path() const { return m_dir.path(); }

 private:
  // Declared before m_old, so it is constructed before the constructor reads and replaces TMPDIR.
  QTemporaryDir m_dir;
  QByteArray m_old;
};

// The size is shown in units of 1048576 bytes, rounded to two decimals. 5242881 is 5.000001 and
// shows "5.00", 5767168 is exactly 5.5, and 6000000 is 5.722… and shows "5.72".
TEST(VectorizeLogo, SizeMessageHasTwoDecimals) {
  const struct {
    std::size_t bytes;
    const char* size;
  } cases[] = {{5242881, "5.00"}, {5767168, "5.50"}, {10485760, "10.00"}, {6000000, "5.72"}};
  // Also checks that the QR command's message function gives the same text for every case.
  for (const auto& c : cases) {
    EXPECT_EQ(logoSizeExceededMessage(c.bytes), std::string("Logo data size (") + c.size +
                                                    " MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");
    // generate_qr_code refuses the same logo with the same words.
    EXPECT_EQ(logoDataSizeMessage(c.bytes), logoSizeExceededMessage(c.bytes));
  }
}

// The limit is inclusive: the assertion pins MAX_LOGO_BYTES to 5242880 (5 × 1048576), and a logo
// of exactly that size must trace.
TEST(VectorizeLogo, ExactlyFiveMebibytesIsTracedAndOneByteMoreIsRefused) {
  const QImage logo = testing::shapesLogo();
  const std::vector<std::uint8_t> edge = paddedPng(logo, MAX_LOGO_BYTES);
  ASSERT_EQ(edge.size(), 5242880u);
  const auto traced = vectorize(edge);
  ASSERT_TRUE(traced.ok()) << traced.error();
  // The padding chunk is ignored when decoding, so the trace equals the trace of the unpadded
  // image.
  EXPECT_EQ(traced.value().get<std::string>(), traceDirectly(logo));

  // One byte past IEND makes 5242881 bytes. The size message comes back, and it still reads 5.00
  // MB after rounding.
  std::vector<std::uint8_t> over = edge;
  over.push_back(0);
  const auto refused = vectorize(over);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "Logo data size (5.00 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");
}

// Each failing input must return the fixed prefix followed by a non-empty reason. Redirecting
// TMPDIR lets the end of the test see any file the command created.
TEST(VectorizeLogo, BytesThatAreNotAnImageFailAndWriteNoFile) {
  PrivateTempDir temp;
  // Each literal is copied into a std::string so that the empty case yields an empty byte vector.
  for (const std::string text : {"this is not an image", ""}) {
    const auto result = vectorize(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_FALSE(result.ok());
    // rfind(prefix, 0) == 0 is a starts-with test: it only looks for a match at position 0.
    EXPECT_EQ(result.error().rfind("Failed to load logo image: ", 0), 0u) << result.error();
    EXPECT_GT(result.error().size(), std::strlen("Failed to load logo image: ")) << "the decoder's reason follows";
  }
  // A PNG cut short after its header.
  std::vector<std::uint8_t> cut = testing::encodePng(testing::ringLogo());
  // 60 bytes keeps the 8-byte signature and the 25-byte IHDR chunk but cuts off the image data
  // that follows.
  cut.resize(60);
  const auto truncated = vectorize(cut);
  ASSERT_FALSE(truncated.ok());
  EXPECT_EQ(truncated.error().rfind("Failed to load logo image: ", 0), 0u) << truncated.error();

  // A successful trace must leave the folder empty too; the folder is checked only after every
  // call has been made.
  ASSERT_TRUE(vectorize(testing::encodePng(testing::ringLogo())).ok());
  EXPECT_TRUE(temp.entries().isEmpty()) << temp.entries().join(", ").toStdString();
}

// A logo saved as SVG is drawn by Qt before it is traced: text would abort this process (it has no
// graphical application, like the command-line tool) and a named file would be read in.
TEST(VectorizeLogo, SvgLogosWithTextOrOutsideFilesAreRefused) {
  // Declares a 40 × 20 canvas. Each case appends its body and the closing tag.
  const std::string head = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)x";
  const struct {
    std::string svg;
    std::string error;
  } cases[] = {
      {head + R"x(<text y="15">Ada</text></svg>)x",
       "Failed to load logo image: SVG picture refused: text elements cannot be drawn without the graphical "
       "application's fonts"},
      {head + R"x(<image width="9" height="9" href="/usr/share/pixmaps/debian-logo.png"/></svg>)x",
       "Failed to load logo image: SVG picture refused: reference to \"/usr/share/pixmaps/debian-logo.png\" outside "
       "the document is not allowed"},
  };
  for (const auto& c : cases) {
    const auto result = vectorize(std::vector<std::uint8_t>(c.svg.begin(), c.svg.end()));
    ASSERT_FALSE(result.ok()) << c.svg;
    // The full message is compared, including the quoted path of the outside file.
    EXPECT_EQ(result.error(), c.error);
  }
  // A plain rectangle with no text and no reference must pass, so the refusals above are specific
  // to those elements.
  const std::string drawing = head + R"x(<rect width="20" height="20" fill="#FF0000"/></svg>)x";
  const auto traced = vectorize(std::vector<std::uint8_t>(drawing.begin(), drawing.end()));
  ASSERT_TRUE(traced.ok()) << traced.error();
}

TEST(VectorizeLogo, ArgumentErrorsNameTheKeyAndCommand) {
  // Three malformed inputs: the key is missing, it is a string, or it is an array holding 300,
  // which does not fit in a byte.
  for (const json& args : {json::object(), json{{"logoData", "not bytes"}}, json{{"logoData", json::array({1, 300})}}}) {
    const auto result = engineRouter().invokeAndWait("vectorize_logo", args);
    ASSERT_FALSE(result.ok()) << args.dump();
    EXPECT_NE(result.error().find("logoData"), std::string::npos) << result.error();
    EXPECT_NE(result.error().find("vectorize_logo"), std::string::npos) << result.error();
  }
}

TEST(VectorizeLogo, WireFormJpegAndPngAllTrace) {
  const QImage logo = testing::transparentLogo();
  const std::vector<std::uint8_t> png = testing::encodePng(logo);
  // The command-line form: an array of byte numbers instead of a binary value.
  const auto fromArray = engineRouter().invokeAndWait("vectorize_logo", json{{"logoData", json(png)}});
  ASSERT_TRUE(fromArray.ok()) << fromArray.error();
  EXPECT_EQ(fromArray.value().get<std::string>(), traceDirectly(logo));

  // JPEG is recognised by content; its compression noise must not break the regions apart.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // Saves the logo into memory at quality 95. The decoder has to recognise JPEG from the bytes,
  // since no format name is passed.
  ASSERT_TRUE(testing::shapesLogo().save(&buffer, "JPEG", 95));
  const auto fromJpeg = vectorize(std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
  ASSERT_TRUE(fromJpeg.ok()) << fromJpeg.error();
  const QImage rendered = testing::renderSvg(fromJpeg.value().get<std::string>());
  ASSERT_EQ(rendered.size(), testing::shapesLogo().size());
  // JPEG is lossy, so the render is compared on mean colour error instead of on exact text.
  EXPECT_LT(testing::compare(testing::shapesLogo(), rendered).meanColourError, 0.03);
}

TEST(VectorizeLogo, FourTracesAtOnceGiveTheirOwnResults) {
  const std::array<QImage, 4> logos{testing::shapesLogo(), testing::strokesLogo(), testing::ringLogo(),
                                    testing::transparentLogo()};
  // Three rounds repeat the concurrent case, so that an interleaving seen only now and then has
  // more chances to show.
  for (int round = 0; round < 3; ++round) {
    std::vector<CommandFuture> running;
    // All four commands are started before any is waited on, so they may run at the same time.
    for (const QImage& logo : logos) running.push_back(engineRouter().invoke("vectorize_logo", logoArgs(testing::encodePng(logo))));
    for (std::size_t i = 0; i < logos.size(); ++i) {
      // Results are taken in start order. Each must equal its own logo's direct trace and overlap
      // its logo's regions by an IoU of at least 0.97.
      running[i].waitForFinished();
      const CommandResult result = running[i].result();
      ASSERT_TRUE(result.ok()) << result.error();
      const std::string svg = result.value().get<std::string>();
      EXPECT_EQ(svg, traceDirectly(logos[i])) << "logo " << i;
      EXPECT_GE(testing::compare(logos[i], testing::renderSvg(svg)).worstIou, 0.97) << "logo " << i;
    }
  }
}

TEST(VectorizeLogo, CommandLineWritesTheSvgText) {
  const QImage logo = testing::ringLogo();
  // Uses the array form of the bytes, as typed JSON text must.
  const std::string args = json{{"logoData", json(testing::encodePng(logo))}}.dump();
  const std::string out = testing::tempPath("cli-logo.svg");
  const auto run = testing::runProcess(LINEWRIGHT_BIN_DIR "/linewright-cli", {"invoke", "vectorize_logo", "--out", out}, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  QFile file(QString::fromStdString(out));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file must hold the raw SVG text, not the JSON-quoted string.
  EXPECT_EQ(file.readAll().toStdString(), traceDirectly(logo)) << "the text itself, not a JSON string";

  // [1,2,3] is a valid byte array but not an image. The run must exit non-zero, print the load
  // error first on stderr, and create no output file.
  const auto bad = testing::runProcess(LINEWRIGHT_BIN_DIR "/linewright-cli", {"invoke", "vectorize_logo", "--out", out + ".bad"},
                                       R"({"logoData":[1,2,3]})");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_EQ(bad.err.rfind("Failed to load logo image: ", 0), 0u) << bad.err;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(out + ".bad")));
}

// Both sides shrink by one factor until the area fits the bound, and fractions are dropped. 10000
// × 500 scales by about 0.9159 to 9158 × 457 = 4185206 pixels. Logos already inside the bound, and
// 0 × 0, come back unchanged.
TEST(VectorizeLogo, TraceSizeKeepsProportionsWithinThePixelBound) {
  const struct {
    PixelSize logo, traced;
  } cases[] = {
      {{512, 512}, {512, 512}},      {{2048, 2048}, {2048, 2048}}, {{4000, 1000}, {4000, 1000}},
      {{8000, 8000}, {2048, 2048}},  {{5600, 5600}, {2048, 2048}}, {{10000, 500}, {9158, 457}},
      {{1, 10000000}, {1, 4194304}}, {{0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(traceSize(c.logo), c.traced) << c.logo.width << "x" << c.logo.height;
    const PixelSize t = traceSize(c.logo);
    // The product is taken in 64 bits, so the 10000000-pixel case cannot overflow int.
    EXPECT_LE(std::uint64_t(t.width) * std::uint64_t(t.height), MAX_TRACE_PIXELS);
  }
}

// An 8000 x 8000 logo (what the editor lets through) is traced from a reduced copy in a process
// the kernel holds to 512 MiB of data; the document keeps the logo's size and, drawn again,
// matches it. Tracing every pixel needed several gigabytes.
TEST(VectorizeLogo, AnEightThousandPixelLogoIsTracedWithinHalfAGibibyte) {
  const QImage board = testing::checkerboard(8000, 400);
  const std::vector<std::uint8_t> png = testing::encodePng(board);
  const std::string logo = testing::writeTempFile("board.png", png);
  const std::string out = testing::tempPath("board.svg");
  QProcess probe;
#if !LINEWRIGHT_ADDRESS_SANITIZER
  // (Under the address sanitizer the probe's shadow memory alone exceeds any such limit; the
  // sanitized run checks the result, the plain run the bound.)
  probe.setChildProcessModifier([] {
    // 512ul << 20 is 536870912 bytes, set as both the soft and hard data limit. The modifier runs
    // in the child before exec, so only the probe is held to it.
    const rlimit limit{512ul << 20, 512ul << 20};
    setrlimit(RLIMIT_DATA, &limit);
  });
#endif
  probe.start(LINEWRIGHT_BIN_DIR "/vectorize_probe", {QString::fromStdString(logo), QString::fromStdString(out)});
  // Waits up to 300000 ms. A timeout fails the assertion instead of hanging the suite.
  ASSERT_TRUE(probe.waitForFinished(300000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

  QFile file(QString::fromStdString(out));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray svg = file.readAll();
  // The document's size must be the logo's own, even though the trace was made from a reduced
  // copy.
  EXPECT_TRUE(svg.contains("width=\"8000\" height=\"8000\"")) << svg.left(200).toStdString();

  constexpr int VIEW = 800;
  QImage drawn(VIEW, VIEW, QImage::Format_ARGB32);
  drawn.fill(Qt::white);
  // Draws the SVG over white at 800 × 800 and compares it with the board scaled to the same size.
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  QPainter painter(&drawn);
  renderer.render(&painter);
  painter.end();
  const QImage expected = board.scaled(VIEW, VIEW).convertToFormat(QImage::Format_ARGB32);
  int wrong = 0;
  for (int y = 0; y < VIEW; ++y) {
    // A pixel counts as wrong when exactly one of the two images is darker than gray 128 at that
    // point.
    for (int x = 0; x < VIEW; ++x) wrong += (qGray(drawn.pixel(x, y)) < 128) != (qGray(expected.pixel(x, y)) < 128);
  }
  // 800 × 800 / 50 = 12800 of the 640000 pixels may differ.
  EXPECT_LT(wrong, VIEW * VIEW / 50) << "pixels of another colour";  // edges only: 2 %
}

}  // namespace
}  // namespace linewright::engine
