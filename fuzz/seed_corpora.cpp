// Writes the fuzzers' generated seed corpora: usage `linewright_fuzz_seeds OUT_DIR FONT_DIR`.
// OUT_DIR/<target>/ receives small files made from the program's own fixtures: the tracer's test
// logos (reduced) in every encoding Qt writes, their traced SVGs, drawings nested in drawings as
// data: URLs, subsets of the bundled fonts and engine payloads converted from the built-in presets. Hand-written seeds stay in fuzz/corpus/.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/builtin_presets.h"
#include "document/payload_conversion.h"
#include "src/log/log.h"
#include "src/payload/payload_reader.h"
#include "src/pdf/text/font_subset.h"
#include "src/pdf/text/true_type_font.h"
#include "src/trace/logo_vectorizer.h"
#include "trace/trace_test_images.h"

namespace fs = std::filesystem;
using Blob = std::vector<std::uint8_t>;

namespace {

// Set by any failed write, encode or font step. main turns it into exit status 1 only after every
// seed group has run.
bool g_failed = false;

void write(const fs::path& file, const void* data, std::size_t size) {
  // Creates the target's directories on first use, so each seed group only names its files.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Checked once after the write, this covers both a failed open and a short write; the run moves
  // on to the next file.
  if (!out) {
    std::fprintf(stderr, "could not write %s\n", file.c_str());
    g_failed = true;
  }
}
// Lets byte blobs and text seeds share one writer.
void write(const fs::path& file, const Blob& bytes) { write(file, bytes.data(), bytes.size()); }
void write(const fs::path& file, const std::string& text) { write(file, text.data(), text.size()); }

// The picture encoded by Qt's writer for `format`; `configure` sets the writer's options.
template <class Configure>
Blob encode(const QImage& image, const char* format, Configure configure) {
  // Qt encodes into an in-memory buffer, so the bytes can be both saved and handed straight to the
  // tracer.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // configure runs before write so that options such as quality or progressive scans apply to this
  // image.
  configure(writer);
  // On failure the run is marked failed, but whatever bytes the buffer holds are still returned.
  if (!writer.write(image)) {
    std::fprintf(stderr, "could not encode a %s seed: %s\n", format, qPrintable(writer.errorString()));
    g_failed = true;
  }
  return Blob(bytes.begin(), bytes.end());
}
// Encodes with the writer's default options.
Blob encode(const QImage& image, const char* format) {
  return encode(image, format, [](QImageWriter&) {});
}

QImage reduced(const QImage& image, int width, int height) {
  // Nearest-pixel scaling that ignores the aspect ratio, so every seed gets exactly the size asked
  // for, such as 48 x 40.
  return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A 1 x 1 see-through GIF (Qt reads GIF but cannot write it).
const Blob TINY_GIF = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                       0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// Small logos for the tracer, drawn by its own tests and reduced to at most 64 pixels a side.
std::vector<std::pair<std::string, QImage>> tracerLogos() {
  using namespace linewright::testing;
  // one_pixel shrinks the same shapes logo to a single pixel, the smallest picture the tracer can
  // be given.
  return {{"shapes", reduced(shapesLogo(), 48, 40)},
          {"strokes", reduced(strokesLogo(), 60, 40)},
          {"ring", reduced(ringLogo(), 44, 44)},
          {"transparent", reduced(transparentLogo(), 48, 36)},
          {"four_colour", fourColourLogo(32)},
          {"many_colour", manyColourLogo(40)},
          {"black_white", blackWhiteLogo(40)},
          {"speckled", speckledLogo(40, 30, 7)},
          {"checkerboard", checkerboard(32, 4)},
          {"one_pixel", reduced(shapesLogo(), 1, 1)}};
}

void imageSeeds(const fs::path& dir) {
  using namespace linewright::testing;
  const QImage shapes = reduced(shapesLogo(), 48, 40);
  const QImage badge = reduced(transparentLogo(), 48, 36);
  // Converting the same two pictures gives PNG seeds in RGB, RGBA, 8- and 16-bit grey,
  // 16-bit-per-channel RGBA and palette form.
  write(dir / "rgb.png", encode(shapes.convertToFormat(QImage::Format_RGB888), "png"));
  write(dir / "rgba.png", encode(badge, "png"));
  write(dir / "grey.png", encode(shapes.convertToFormat(QImage::Format_Grayscale8), "png"));
  write(dir / "grey16.png", encode(shapes.convertToFormat(QImage::Format_Grayscale16), "png"));
  write(dir / "rgba64.png", encode(badge.convertToFormat(QImage::Format_RGBA64), "png"));
  write(dir / "palette.png", encode(shapes.convertToFormat(QImage::Format_Indexed8), "png"));
  write(dir / "mono.png", encode(checkerboard(32, 4), "png"));
  // 160 x 120: large enough for the reduced decoding to take a half or a quarter.
  const QImage photo = reduced(manyColourLogo(160), 160, 120);
  // The JPEG seeds vary one writer setting at a time on the same photo: baseline, progressive
  // scans, optimized tables at lower quality, and grey.
  write(dir / "baseline.jpg", encode(photo, "jpeg", [](QImageWriter& w) { w.setQuality(40); }));
  write(dir / "progressive.jpg", encode(photo, "jpeg", [](QImageWriter& w) {
          w.setQuality(40);
          w.setProgressiveScanWrite(true);
        }));
  write(dir / "optimized.jpg", encode(photo, "jpeg", [](QImageWriter& w) {
          w.setQuality(30);
          w.setOptimizedWrite(true);
        }));
  write(dir / "grey.jpg", encode(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg",
                                 [](QImageWriter& w) { w.setQuality(40); }));
  // At 48 pixels wide this stays below the 72 pixels at which the image fuzzer's 18-pixel reduced
  // decode starts shrinking JPEGs.
  write(dir / "small.jpg", encode(shapes, "jpeg", [](QImageWriter& w) { w.setQuality(60); }));
  // BMP and ICO seeds are kept tiny: 12 x 10 and 16 x 16.
  write(dir / "rgb.bmp", encode(reduced(shapes, 12, 10), "bmp"));
  write(dir / "icon.ico", encode(reduced(badge, 16, 16), "ico"));
  // The GIF seed uses the fixed bytes above, since Qt's writer cannot produce GIF.
  write(dir / "tiny.gif", TINY_GIF);
}

void tracerSeeds(const fs::path& tracerDir, const fs::path& vectorDir) {
  // Each logo is saved as PNG for the tracer corpus. Its traced SVG, when tracing succeeds, seeds
  // the vector logo corpus under a traced_ prefix; a failed trace is skipped without marking the
  // run failed.
  for (const auto& [name, logo] : tracerLogos()) {
    const Blob png = encode(logo, "png");
    write(tracerDir / (name + ".png"), png);
    // The vector logo corpus starts from what the tracer writes.
    const auto svg = linewright::engine::vectorizeLogoBytes(png.data(), png.size());
    if (svg.ok()) write(vectorDir / ("traced_" + name + ".svg"), *svg);
  }
  // One JPEG and the GIF give the tracer inputs in formats other than PNG.
  write(tracerDir / "shapes.jpg",
        encode(reduced(linewright::testing::shapesLogo(), 48, 40), "jpeg", [](QImageWriter& w) { w.setQuality(50); }));
  write(tracerDir / "tiny.gif", TINY_GIF);
}

// Drawings inside drawings, for the vector logo and the picture corpora: an <image> whose data:
// URL holds SVG (base64, percent-encoded, at several depths), holding a picture, a file reference,
// text, or another level, up to one level past the depth the checks allow.
void nestedSvgSeeds(const fs::path& vectorDir, const fs::path& imageDir) {
  // The xlink namespace is declared because every nested <image> refers to its content with
  // xlink:href.
  const auto svgWith = [](const std::string& inner) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
           "height=\"24\">" + inner + "</svg>";
  };
  const auto image = [](const std::string& href) {
    return "<image width=\"24\" height=\"24\" xlink:href=\"" + href + "\"/>";
  };
  const auto base64Url = [](const std::string& svg) {
    return "data:image/svg+xml;base64," + QByteArray::fromStdString(svg).toBase64().toStdString();
  };
  // A 6 x 5 PNG keeps the innermost picture small, since each nesting level base64-encodes
  // everything inside it again, adding about a third.
  const Blob png = encode(reduced(linewright::testing::shapesLogo(), 6, 5), "png");
  const std::string picture =
      svgWith(image("data:image/png;base64," + QByteArray(reinterpret_cast<const char*>(png.data()),
                                                          qsizetype(png.size())).toBase64().toStdString()));
  // The four innermost contents: an embedded picture, a reference to a file beside the drawing,
  // text, and a plain shape.
  const std::pair<std::string, std::string> inner[] = {
      {"picture", picture},
      {"file", svgWith(image("beside.png"))},
      {"text", svgWith("<text y=\"12\">A</text>")},
      {"shape", svgWith("<path d=\"M2 2H20V20Z\" fill=\"#C03010\"/>")},
  };
  for (const auto& [name, svg] : inner) {
    std::string nested = svg;
    // Each pass wraps the previous drawing in a new SVG whose <image> holds it as a base64 data
    // URL, so depth n wraps the content n times. Only depths 1, 2 and 5 are saved, each to both
    // corpora.
    for (int depth = 1; depth <= 5; ++depth) {
      nested = svgWith(image(base64Url(nested)));
      if (depth == 1 || depth == 2 || depth == 5) {
        const std::string file = "nested_" + name + "_depth" + std::to_string(depth) + ".svg";
        write(vectorDir / file, nested);
        write(imageDir / file, nested);
      }
    }
    // The same inner content, wrapped once in a data URL that is percent-encoded rather than
    // base64.
    const std::string percent =
        svgWith(image("data:image/svg+xml," + QByteArray::fromStdString(svg).toPercentEncoding().toStdString()));
    write(vectorDir / ("nested_" + name + "_percent.svg"), percent);
    write(imageDir / ("nested_" + name + "_percent.svg"), percent);
  }
}

// Subsets of bundled fonts, a few kilobytes each, holding the characters the font fuzzer writes.
void fontSeeds(const fs::path& dir, const fs::path& fontDir) {
  using namespace linewright::engine::pdf;
  const std::u32string shown = U"Dear Ada, 12 \u00E4\u00E9\u00DF \u2014 \u2713 \u0416 \u03A9 fi";
  int made = 0;
  // A missing or unreadable font is skipped; the run fails only when none of the four gives a
  // subset.
  for (const char* family : {"Karla", "Righteous", "Fredoka-One", "DM-Sans"}) {
    const fs::path file = fontDir / (std::string(family) + "-400-normal.ttf");
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    auto bytes = linewright::engine::makeBytes(Blob(std::istreambuf_iterator<char>(in), {}));
    auto font = TrueTypeFont::load(bytes);
    if (!font.ok()) continue;
    std::vector<std::uint16_t> glyphs;
    std::vector<char32_t> unicodes;
    for (char32_t ch : shown) {
      // Glyph 0 means the font has no glyph for the character. Such characters are left out of
      // both lists, which stay the same length and in step.
      if (const std::uint16_t g = (*font)->glyphFor(ch)) {
        glyphs.push_back(g);
        unicodes.push_back(ch);
      }
    }
    // glyphs and unicodes are passed index for index, so each kept glyph keeps its character.
    auto subset = subsetTrueType((*font)->face(), glyphs, unicodes);
    if (!subset.ok()) continue;
    write(dir / (std::string(family) + "_subset.ttf"), *subset);
    ++made;
  }
  if (made == 0) {
    std::fprintf(stderr, "no bundled font in %s: run scripts/setup.sh first\n", fontDir.c_str());
    g_failed = true;
  }
}

// Argument objects as the command-line tool receives them: every preset as generate_pdf's
// template, its first code as generate_qr_code's options, with pictures and a traced logo added.
void payloadSeeds(const fs::path& dir) {
  using namespace linewright;
  // One 8 x 6 PNG serves as every preset's picture element, QR logo and source for the traced
  // vector logo.
  const QImage logo = reduced(testing::transparentLogo(), 8, 6);
  const Blob png = encode(logo, "png");
  // A failed trace only leaves the code without a vector logo; it does not fail the run.
  const auto svg = engine::vectorizeLogoBytes(png.data(), png.size());
  for (const std::string& name : document::getBuiltinPresetNames()) {
    auto preset = document::loadBuiltinPreset(name);
    // A preset that fails to load or convert is skipped without marking the run failed.
    if (!preset.ok()) continue;
    auto data = document::convertTemplateToBackend(document::buildTemplatePayload(*preset));
    if (!data.ok()) continue;
    engine::TemplateData page = std::move(data).value();
    engine::ImageElement picture;
    picture.image_data = engine::makeBytes(png);
    picture.width = 20;
    picture.position = {30, 40};
    page.image_elements.push_back(picture);
    // The presets hold lines only: one element of every other kind is added.
    engine::QRCodeElement code;
    // Sets colours, level, shape, corners, transparency, a raster and vector logo, and a gradient
    // at once, so a round trip through generate_qr_code's options meets all of these fields.
    code.options.data = "https://example.com/letters/" + name;
    code.options.size = 150;
    code.options.background_color = {255, 255, 255};
    code.options.error_correction = "H";
    code.options.shape = "rounded";
    code.options.corner_style = "rounded";
    code.options.transparency = 10;
    code.options.logo_data = engine::makeBytes(png);
    code.options.logo_size_ratio = 0.2f;
    if (svg.ok()) {
      code.options.logo_vectorized = true;
      code.options.logo_vector_data = *svg;
    }
    code.options.foreground_gradient = engine::GradientOptions{{10, 20, 30}, {200, 100, 0}, engine::GradientDirection::Diagonal};
    code.position = {120, 200};
    page.qr_codes.push_back(code);
    page.text_elements.push_back(engine::TextElement{"Dear Ada,", "Karla", 14, {20, 20, 60}, {10, 250}});
    page.watermark = engine::Watermark{"DRAFT", 48, {200, 0, 0}, 0.2, 45};
    // Bytes are written as number arrays. logoData reuses the picture's array as it appears in the
    // template. The same object also carries options and a cancellation id, so one file feeds
    // every argument the payload fuzzer reads.
    nlohmann::json args{{"template", engine::toJson(page, engine::BytesForm::Array)},
                        {"logoData", engine::toJson(page, engine::BytesForm::Array)["image_elements"][0]["image_data"]},
                        {"cancellationTokenId", "seed-" + name}};
    args["options"] = engine::toJson(code.options, engine::BytesForm::Array);
    write(dir / (name + ".json"), args.dump());
  }
}

// The shapes that once made reading slow or large, each within the fuzzers' 64 KB inputs: runs of
// escapes in strings (with a long plain string after them, as the template reader lifts those),
// a hundred and more small elements, and byte lists that hold something other than bytes.
void boundSeeds(const fs::path& templateDir, const fs::path& payloadDir, const fs::path& vectorDir) {
  std::string escapes;
  for (int i = 0; i < 4000; ++i) escapes += (i % 50 == 49) ? "\\\"" : (i % 7 == 6 ? "\\\\" : "\\n");
  // Placed after the escapes, as the watermark text.
  const std::string plain(5000, 'p');
  const std::string margins = R"("margins":{"top":20,"bottom":20,"left":20,"right":20})";
  const std::string text = R"({"text":"a","font":"Helvetica","font_size":9,"color":[0,0,0],"position":{"x":1,"y":2}})";
  const std::string code = R"({"type":"qr","options":{"data":"q","size":1,"foreground_color":[0,0,0],)"
                           R"("background_color":[255,255,255],"error_correction":"L","shape":"square"},)"
                           R"("position":{"x":0,"y":0}})";
  // Joins count copies with commas to build the long element lists.
  const auto repeated = [](const std::string& item, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + item;
    return list;
  };
  write(templateDir / "escape_runs.json",
        R"({"version":"1.0","template":{"lineSpacing":10,)" + margins + R"(,"textElements":[{"text":")" + escapes +
            R"(","font":"Helvetica","font_size":9,"color":[0,0,0],"position":{"x":1,"y":2}}],)" +
            R"("watermark":{"text":")" + plain + R"(","font_size":20,"color":[9,9,9],"opacity":0.5,"angle":3}}})");
  write(templateDir / "many_small_texts.json",
        R"({"version":"1.0","template":{"lineSpacing":10,)" + margins + R"(,"textElements":[)" + repeated(text, 150) +
            "]}}");
  write(templateDir / "many_small_codes.json",
        R"({"version":"1.0","template":{"lineSpacing":10,)" + margins + R"(,"qrCodeElements":[)" + repeated(code, 60) +
            "]}}");
  // Each logo_data list mixes bytes with values that are not bytes: 256, a nested list, an object,
  // a negative number, a fraction and null.
  write(templateDir / "logo_lists.json",
        R"({"version":"1.0","template":{"lineSpacing":10,)" + margins + R"(,"qrCodeElements":[)" +
            repeated(R"({"type":"qr","options":{"data":"q","size":9,"foreground_color":[0,0,0],)"
                     R"("background_color":[255,255,255],"error_correction":"H","shape":"square",)"
                     R"("logo_data":[137,80,78,71,256,[1],{"logo_data":[2]},-1,0.5,null]},"position":{"x":0,"y":0}})",
                     3) +
            "]}}");
  // Payload seeds use the engine's field names (line_spacing, text_elements) rather than the
  // template file's lineSpacing and textElements.
  const std::string page = R"({"line_spacing":10,)" + margins;
  const std::string payloadText = R"({"text":"t","font":"Helvetica","font_size":9,"color":[0,0,0],"position":{"x":1,"y":2}})";
  write(payloadDir / "escape_runs.json", R"({"template":)" + page + R"(,"text_elements":[{"text":")" + escapes +
                                             R"(","font":"Helvetica","font_size":9,"color":[0,0,0],"position":{"x":1,"y":2}}]}})");
  write(payloadDir / "many_small_texts.json",
        R"({"template":)" + page + R"(,"text_elements":[)" + repeated(payloadText, 150) + "]}}");
  // Places an invalid image_data list next to a valid one, plus an invalid logoData and an empty
  // logo_data.
  write(payloadDir / "byte_lists.json",
        R"({"template":)" + page + R"(,"image_elements":[{"image_data":[137,80,78,71,13,10,26,10],"position":{"x":0,"y":0}},)"
                                   R"({"image_data":[1,[2],{"image_data":[3]},300],"position":{"x":0,"y":0}}]},)"
                                   R"("logoData":[1,2,3,-4],"options":{"logo_data":[],"data":"x"}})");
  std::string paths;
  // 1200 small squares, with x cycling through 0-89, make one vector logo with many small
  // elements.
  for (int i = 0; i < 1200; ++i) paths += R"(<path d="M)" + std::to_string(i % 90) + R"( 1h3v3h-3z"/>)";
  write(vectorDir / "many_small_paths.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)" + paths + "</svg>");
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 marks a usage error; 1 marks a failed seed.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR FONT_DIR\n", argv[0]);
    return 2;
  }
  linewright::log::setFilter("off");
  const fs::path out = argv[1];
  // Every group runs even after earlier failures. vector_logo receives files from three groups,
  // and image and payload from two each.
  imageSeeds(out / "image");
  tracerSeeds(out / "logo_tracer", out / "vector_logo");
  nestedSvgSeeds(out / "vector_logo", out / "image");
  fontSeeds(out / "font", argv[2]);
  payloadSeeds(out / "payload");
  boundSeeds(out / "template_file", out / "payload", out / "vector_logo");
  return g_failed ? 1 : 0;
}
