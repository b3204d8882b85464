// Saving and opening template files once their path is known, the messages of the flows built on
// them, and save-then-open round trips.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

#include "document/template_file.h"
#include "document/template_flows.h"
#include "support/outside_tools.h"
#include "support/node_files.h"

using namespace linewright::document;
namespace fs = std::filesystem;

namespace {

std::string tempFile(const std::string& name) { return linewright::testing::tempPath(name); }

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TemplateDocument sampleDocument() {
  TemplateDocument d = initialDocument();
  for (const char* data : {"first", "second"}) {
    QRCodeElement q;
    q.id = generateElementId();
    q.options.data = data;
    q.options.logo_data = linewright::engine::makeBytes({137, 80, 78, 71});
    q.options.logo_size_ratio = 0.25;
    q.options.corner_style = CornerStyle::Circle;
    d.qrCodeElements.push_back(q);
  }
  TextElement t;
  t.id = generateElementId();
  t.text = "Adresse: Straße 1\nZweite Zeile";
  d.textElements.push_back(t);
  ImageElement img;
  img.id = generateElementId();
  img.image_data = linewright::engine::makeBytes({255, 216, 255, 0, 1, 2, 3});
  img.width = 40.25;
  d.imageElements.push_back(img);
  d.watermark = Watermark{"ENTWURF", 60, {200, 0, 0}, 0.25, 30};
  d.settings.lineStartOffset = 7;
  return d;
}

}  // namespace

TEST(SaveFlow, InvalidPathUnwritableAndWritten) {
  const linewright::Status refused = writeTemplateFile("/tmp/../etc/template.json", initialDocument());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Directory traversal detected. Path contains invalid characters.");
  EXPECT_EQ(FlowFailure::failed("save template", refused.error()).text(),
            "Failed to save template: Directory traversal detected. Path contains invalid characters.");

  const linewright::Status unwritable = writeTemplateFile("/nonexistent-dir-for-test/t.json", initialDocument());
  ASSERT_FALSE(unwritable.ok());
  EXPECT_EQ(FlowFailure::failed("save template", unwritable.error()).text().rfind(
                "Failed to save template: Failed to write template file: ", 0),
            0u);

  const std::string path = tempFile("saved.json");
  writeText(path, "old content that is much longer than the new file would ever be ............................");
  ASSERT_TRUE(writeTemplateFile(path, initialDocument()).ok());
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("{\n  \"version\": \"1.0\",\n  \"template\": {", 0), 0u);
  EXPECT_EQ(text.back(), '}');
}

TEST(OpenFlow, FailuresKeepTheirMessages) {
  EXPECT_EQ(FlowFailure::cancellation("Template load was cancelled by user").text(), "Template load was cancelled by user");
  const std::string notJson = tempFile("not.json");
  writeText(notJson, "{ not json");
  const std::string wrongShape = tempFile("shape.json");
  writeText(wrongShape, R"({"version": 1, "template": {"lineSpacing": 10, "margins": {"top":0,"bottom":0,"left":0,"right":0}}})");
  const std::string newer = tempFile("newer.json");
  writeText(newer, R"({"version": "2.0", "template": {"lineSpacing": 10, "margins": {"top":0,"bottom":0,"left":0,"right":0}}})");
  struct Case {
    std::string path;
    std::string prefix;
  };
  const Case cases[] = {
      {"/tmp/a|b.json",
       "Failed to load template: File path contains illegal characters. This app restricts some characters"},
      {tempFile("missing.json"),
       "Failed to load template: Failed to read template file: " + tempFile("missing.json") + ": No such file or directory"},
      {notJson, "Failed to load template: Invalid JSON in template file: parse error at line 1, column 4"},
      {wrongShape, "Failed to load template: Invalid template preset file format"},
      {newer, "Failed to load template: Unsupported preset version: 2.0. Expected: 1.0"},
  };
  for (const auto& c : cases) {
    const auto r = openTemplateFile(c.path);
    ASSERT_FALSE(r.ok()) << c.path;
    const FlowFailure failure = FlowFailure::failed("load template", r.error());
    EXPECT_FALSE(failure.cancelled);
    EXPECT_EQ(failure.text().rfind(c.prefix, 0), 0u) << failure.text();
    EXPECT_EQ("Failed to load template: " + failure.message, failure.text());
  }
}

// Files that once ended the program: nesting deeper than any stack holds beside a long string
// (which the fast reader lifts out and puts back), and a file too large to hold.
TEST(OpenFlow, DeepNestingAndOversizedFilesGiveMessages) {
  const std::string deep = tempFile("deep.json");
  writeText(deep, R"({"version": "1.0", "note": ")" + std::string(5000, 'x') + R"(", "template": )" +
                      std::string(100000, '[') + std::string(100000, ']') + "}");
  const auto nested = openTemplateFile(deep);
  ASSERT_FALSE(nested.ok());
  EXPECT_EQ(nested.error(), "Invalid template preset file format\ntemplate: must be an object, got a list of 1");

  const std::string huge = tempFile("huge.json");
  { std::ofstream(huge, std::ios::binary) << "{"; }
  fs::resize_file(huge, MAX_TEMPLATE_FILE_BYTES + 1);  // sparse: no disk space is used
  const auto big = openTemplateFile(huge);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error(), "Failed to read template file: " + huge +
                             ": the file holds 256.00 MB, more than the 256 MB a template file may hold");
  fs::resize_file(huge, MAX_TEMPLATE_FILE_BYTES);  // at the bound the file is read (and is not JSON)
  const auto edge = openTemplateFile(huge);
  ASSERT_FALSE(edge.ok());
  EXPECT_EQ(edge.error().rfind("Invalid JSON in template file: ", 0), 0u) << edge.error();
  fs::remove(huge);
}

// Only a regular file is read. A pipe, a device, a folder or a socket gets a message naming the
// file and what it is, at once: a pipe with no writer used to hold open() forever (the unblocker
// lets such a wait end, so a reader that still waits fails here instead of hanging), and a folder
// used to report a size of 8796093022208.00 MB.
TEST(OpenFlow, OnlyRegularFilesAreRead) {
  const std::string folder = tempFile("a-folder.json");
  fs::create_directories(folder);
  const std::string pipe = tempFile("a-pipe.json");
  ASSERT_TRUE(linewright::testing::makeFifo(pipe));
  const std::string socket = tempFile("a-socket.json");
  const int listening = linewright::testing::makeSocket(socket);
  ASSERT_GE(listening, 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {folder, "this is a folder, not a template file"},
      {pipe, "this is a pipe (FIFO), not a template file"},
      {"/dev/null", "this is a device, not a template file"},  // only read, never written
      {socket, "this is a socket, not a template file"},
  };
  const linewright::testing::FifoUnblocker unblocker(pipe);
  for (const auto& c : cases) {
    const auto opened = openTemplateFile(c.path);
    ASSERT_FALSE(opened.ok()) << c.path;
    EXPECT_EQ(opened.error(), "Failed to read template file: " + c.path + ": " + c.reason);
  }
  ::close(listening);
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// A path a person types may climb with "..": resolved against the working folder, it is an
// ordinary path. The same path from a file dialog keeps the traversal message, and an encoded
// "%2e%2e" stays refused either way.
TEST(OpenFlow, TypedRelativePathsMayClimb) {
  const std::string file = tempFile("typed.json");
  writeText(file, templateFileText(serializeTemplate(initialDocument())));
  const fs::path working = fs::current_path();
  fs::create_directories(tempFile("climb"));
  fs::current_path(tempFile("climb"));  // as a person working in a folder beside the file
  const auto typed = openTemplateFile("../typed.json", PathSource::Typed);
  const auto fromDialog = openTemplateFile("../typed.json");
  const auto encoded = openTemplateFile("x/%2e%2e/../typed.json", PathSource::Typed);
  fs::current_path(working);
  EXPECT_TRUE(typed.ok()) << typed.error();
  ASSERT_FALSE(fromDialog.ok());
  EXPECT_EQ(fromDialog.error(), "Directory traversal detected. Path contains invalid characters.");
  ASSERT_FALSE(encoded.ok());
  EXPECT_EQ(encoded.error(), "Directory traversal detected. Path contains invalid characters.");
}

TEST(RoundTrip, KeepsQRIdsAndRenewsOthers) {
  const TemplateDocument original = sampleDocument();
  const std::string path = tempFile("round.json");
  ASSERT_TRUE(writeTemplateFile(path, original).ok());
  auto loaded = openTemplateFile(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const TemplateDocument& d = *loaded;

  ASSERT_EQ(d.qrCodeElements.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(d.qrCodeElements[i].id, original.qrCodeElements[i].id);
    EXPECT_EQ(d.qrCodeElements[i].options.data, original.qrCodeElements[i].options.data);
    EXPECT_EQ(*d.qrCodeElements[i].options.logo_data, *original.qrCodeElements[i].options.logo_data);
    EXPECT_EQ(d.qrCodeElements[i].options.logo_size_ratio, 0.25);
    EXPECT_EQ(d.qrCodeElements[i].options.corner_style, CornerStyle::Circle);
  }
  ASSERT_EQ(d.textElements.size(), 1u);
  EXPECT_NE(d.textElements[0].id, original.textElements[0].id);
  EXPECT_TRUE(std::regex_match(d.textElements[0].id, std::regex("text-[0-9]+-[0-9a-z]{9}")));
  EXPECT_EQ(d.textElements[0].text, original.textElements[0].text);
  ASSERT_EQ(d.imageElements.size(), 1u);
  EXPECT_NE(d.imageElements[0].id, original.imageElements[0].id);
  EXPECT_TRUE(std::regex_match(d.imageElements[0].id, std::regex("image-[0-9]+-[0-9a-z]{9}")));
  EXPECT_EQ(*d.imageElements[0].image_data, *original.imageElements[0].image_data);
  EXPECT_EQ(d.imageElements[0].width.value_or(0), 40.25);
  EXPECT_FALSE(d.imageElements[0].height.has_value());
  ASSERT_TRUE(d.watermark);
  EXPECT_EQ(d.watermark->text, "ENTWURF");
  EXPECT_EQ(d.settings.lineStartOffset.value_or(-1), 7);
  EXPECT_EQ(d.settings.lineEndOffset.value_or(-1), 0);

  // A second save of the opened document writes the same template (only `created` may differ).
  const auto again = serializeTemplate(d, "t");
  auto first = serializeTemplate(original, "t");
  first["template"]["textElements"][0].erase("id");
  EXPECT_EQ(again.dump(), first.dump());
}
