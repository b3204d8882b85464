// Logo SVG: references outside the document are refused, sizes read, drawings rasterised.

#include <gtest/gtest.h>

#include <string>

#include "src/pdf/generator/svg_document.h"

namespace linewright::engine::pdf {
namespace {

// Wraps the inner markup in an svg root that declares both the SVG and xlink namespaces, so
// xlink:href attributes parse. rootAttributes replaces the default 40 by 20 size, and an empty
// string leaves the root with no size at all.
std::string svgWith(const std::string& inner, const std::string& rootAttributes = R"x(width="40" height="20")x") {
  return R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )x" + rootAttributes +
         ">" + inner + "</svg>";
}

TEST(SvgDocument, ReferencesOutsideTheDocumentAreRefused) {
  // External references reached in each way a document can make them: href or xlink:href on image,
  // use and a; url() in a fill attribute; url() inside an inline style with spaces and quotes;
  // url() in a style element; and @import, both plain and inside CDATA.
  const char* refused[] = {
      R"x(<image href="logo.png" width="10" height="10"/>)x",
      R"x(<image xlink:href="file:///etc/passwd" width="10" height="10"/>)x",
      R"x(<image xlink:href="https://example.com/a.png" width="10" height="10"/>)x",
      R"x(<use xlink:href="other.svg#shape"/>)x",
      R"x(<use href="data:image/svg+xml;base64,PHN2Zy8+"/>)x",
      R"x(<a href="https://example.com"><path d="M0 0H1V1Z"/></a>)x",
      R"x(<path d="M0 0H1V1Z" fill="url(https://example.com/p.svg#g)"/>)x",
      R"x(<path d="M0 0H1V1Z" style="fill: url( 'paint.svg#g' )"/>)x",
      R"x(<style>path { fill: url(http://example.com/x#y) }</style>)x",
      R"x(<style>@import "theme.css";</style>)x",
      R"x(<style><![CDATA[@import url(theme.css);]]></style>)x",
  };
  for (const char* inner : refused) {
    auto r = inspectSvg(svgWith(inner));
    ASSERT_FALSE(r.ok()) << inner;
    // rfind(prefix, 0) can only match at position 0, so comparing it with 0 checks that the
    // message starts with the prefix.
    EXPECT_EQ(r.error().rfind("Failed to parse SVG: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find("not allowed"), std::string::npos) << r.error();
  }
  // These come before the svg root, so they are prepended to a complete document instead of being
  // wrapped inside it.
  const char* prologue[] = {
      R"x(<?xml-stylesheet href="theme.css" type="text/css"?>)x",
      R"x(<!DOCTYPE svg [<!ENTITY secret SYSTEM "file:///etc/passwd">]>)x",
  };
  for (const char* head : prologue) {
    auto r = inspectSvg(std::string(head) + svgWith("<path d=\"M0 0H1V1Z\"/>"));
    ASSERT_FALSE(r.ok()) << head;
    EXPECT_NE(r.error().find("not allowed"), std::string::npos) << r.error();
  }
}

TEST(SvgDocument, TextIsRefusedWithoutAGraphicalApplication) {
  // This test program has no QGuiApplication, like the command-line tool: drawing the text
  // would abort the process inside Qt's font database.
  auto r = inspectSvg(svgWith(R"x(<text x="1" y="10" font-size="8">Hi</text>)x"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to parse SVG: text elements cannot be drawn without the graphical application's fonts");
  // A font-family on a group that holds no text element still passes: only text elements are
  // refused, not font properties.
  EXPECT_TRUE(inspectSvg(svgWith(R"x(<g font-family="Serif"><path d="M0 0H9V9Z"/></g>)x")).ok());
}

TEST(SvgDocument, DocumentInternalReferencesAreAccepted) {
  // Fragment references stay inside the document, even with a leading space as in " #p". A data
  // URI is accepted on an image, though the same scheme on use is refused above.
  const char* accepted[] = {
      R"x(<defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs>)x"
      R"x(<path id="p" d="M0 0H10V10Z" fill="url(#g)"/><use xlink:href="#p" x="20"/><use href=" #p" y="5"/>)x",
      R"x(<image width="2" height="2" xlink:href="data:image/png;base64,iVBORw0KGgo="/>)x",
      R"x(<style>path { fill: url(#g) }</style><path d="M0 0H1V1Z" style="fill:url('#g')"/>)x",
  };
  for (const char* inner : accepted) {
    auto r = inspectSvg(svgWith(inner));
    EXPECT_TRUE(r.ok()) << inner << ": " << (r.ok() ? "" : r.error());
  }
  // The public DTD of SVG 1.1 is named, never fetched: accepted.
  auto doctype = inspectSvg(
      R"x(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)x" +
      svgWith(""));
  EXPECT_TRUE(doctype.ok()) << (doctype.ok() ? "" : doctype.error());
}

// Units become CSS pixels at 96 per inch, so 25.4mm, 1in, 72pt and 2.54cm each give 96. A viewBox
// alone gives its own width and height. width="50%" of a 300-wide viewBox gives 150, while the
// height stays 150 from the viewBox. No size at all gives 0 by 0, not an error.
TEST(SvgDocument, OwnSizeFromWidthHeightOrViewBox) {
  struct Case {
    const char* attributes;
    float width, height;
  } cases[] = {
      {R"x(width="120" height="60")x", 120, 60},
      {R"x(width="120px" height="60.5px")x", 120, 60.5f},
      {R"x(width="25.4mm" height="1in")x", 96, 96},
      {R"x(width="72pt" height="2.54cm")x", 96, 96},
      {R"x(viewBox="0 0 300 150")x", 300, 150},
      {R"x(viewBox="0,0,300,150" width="50%")x", 150, 150},
      {R"x()x", 0, 0},
  };
  for (const Case& c : cases) {
    auto r = inspectSvg(svgWith("", c.attributes));
    ASSERT_TRUE(r.ok()) << c.attributes << ": " << r.error();
    EXPECT_NEAR(r.value().width, c.width, 1e-3) << c.attributes;
    EXPECT_NEAR(r.value().height, c.height, 1e-3) << c.attributes;
  }
  // em units, a non-numeric width and a three-number viewBox are each refused with a message
  // starting "invalid".
  const char* bad[] = {R"x(width="12em" height="3")x", R"x(width="wide" height="3")x", R"x(viewBox="0 0 10")x"};
  for (const char* attributes : bad) {
    auto r = inspectSvg(svgWith("", attributes));
    ASSERT_FALSE(r.ok()) << attributes;
    EXPECT_EQ(r.error().rfind("Failed to parse SVG: invalid ", 0), 0u) << r.error();
  }
  // A well-formed document whose root is not svg is refused with the root named. An unclosed path
  // element is refused as a parse error.
  auto html = inspectSvg("<html><body/></html>");
  ASSERT_FALSE(html.ok());
  EXPECT_EQ(html.error(), "Failed to parse SVG: root element is <html>, not <svg>");
  auto broken = inspectSvg("<svg><path></svg>");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().rfind("Failed to parse SVG: ", 0), 0u);
}

TEST(SvgDocument, RasterFillsTheCanvasWithPremultipliedAntialiasedPixels) {
  // Left half opaque red, right half blue at half opacity, drawn 40 x 20 into 80 x 40 pixels.
  const std::string svg = svgWith(R"x(<rect x="0" y="0" width="20" height="20" fill="#FF0000"/>)x"
                                  R"x(<rect x="20" y="0" width="20" height="20" fill="#0000FF" fill-opacity="0.5"/>)x");
  // The 40 by 20 drawing fills 80 by 40 pixels, a scale of 2. Pixel (10,20) is user x 5, inside
  // the red rectangle. Pixel (70,20) is user x 35, inside the blue one.
  auto r = rasterizeSvg(svg, 80, 40);
  ASSERT_TRUE(r.ok()) << r.error();
  const Raster& px = r.value();
  ASSERT_EQ(px.channels, 4u);
  // Each pixel is found from the start of its row given by row(y), plus four bytes per pixel.
  const auto at = [&](int x, int y) { return px.row(y) + x * 4; };
  EXPECT_EQ(at(10, 20)[0], 255);
  EXPECT_EQ(at(10, 20)[3], 255);
  EXPECT_NEAR(at(70, 20)[2], 128, 1);  // premultiplied: half of 255
  EXPECT_NEAR(at(70, 20)[3], 128, 1);
  // The bottom-right corner pixel lies in the blue half, so it has no red.
  EXPECT_EQ(at(79, 39)[0], 0);

  // A zero width leaves nothing to draw into, so making the pixmap fails.
  auto zero = rasterizeSvg(svg, 0, 40);
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error(), "Failed to create pixmap for SVG rasterization");
}

}  // namespace
}  // namespace linewright::engine::pdf
