#pragma once
// A small PDF object writer: numbered objects, Flate streams, cross-reference table.
// It knows nothing of pages; PdfDocument builds the one-page layout on top of it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/result.h"

namespace linewright::engine::pdf {

using ObjectId = std::uint32_t;

enum class StreamFilter { None, Flate };

class PdfWriter {
 public:
  // A fresh object number; the object must be set before finish().
  ObjectId reserve();
  // `body` is the object's PDF text, for example "<< /Type /Catalog ... >>".
  void set(ObjectId id, std::string body);
  // `dictEntries` are the dictionary entries without << >>, /Length and /Filter (added here).
  // `extraEntries` after compression may carry entries such as /Length1 for font programs.
  void setStream(ObjectId id, std::string_view dictEntries, std::span<const std::uint8_t> data,
                 StreamFilter filter = StreamFilter::Flate);
  ObjectId add(std::string body);
  ObjectId addStream(std::string_view dictEntries, std::span<const std::uint8_t> data,
                     StreamFilter filter = StreamFilter::Flate);

  // Header, objects, cross-reference table and trailer. Fails when an object was reserved
  // but never set, or compression failed earlier. Streams are emptied as they are written, so
  // the writer is used up by a successful call.
  Result<std::vector<std::uint8_t>> finish(ObjectId root, ObjectId info);

  std::size_t objectCount() const { return m_objects.size(); }

 private:
  struct Object {
    bool isSet = false;
    std::string head;                 // "<< ... >>" or the whole body for non-streams
    std::vector<std::uint8_t> data;   // stream data (already filtered)
    bool isStream = false;
  };
  std::vector<Object> m_objects;  // index = id - 1
  std::string m_failure;
};

// Flate (zlib) compression; empty optional-like failure is reported through `ok`.
std::vector<std::uint8_t> deflateBytes(std::span<const std::uint8_t> data, bool& ok);

// Largest magnitude of a number on the page (positions, sizes, widths, matrix entries): the
// integer limit of PDF readers. A number beyond it makes the page unwritable, not clamped.
inline constexpr double PDF_NUMBER_LIMIT = 32767;

// Number text for content streams and dictionaries: at most 4 decimals, no trailing zeros,
// no exponent within any page's reach; a non-finite value is written as "NaN" and one of 60
// digits or more with an exponent, both of which pageNumberProblem() refuses.
std::string pdfNumber(double value);

// The first number of page content `ops` that a PDF reader cannot take (magnitude above
// PDF_NUMBER_LIMIT, or not a number at all), described as "{number} (in {meaning})";
// empty when every number is fine. Strings, names and hex strings are skipped.
std::string pageNumberProblem(std::string_view ops);
// A literal string "(...)" with ( ) \ escaped and bytes outside printable ASCII written as octal.
std::string pdfLiteral(std::string_view bytes);
// A text string for document information: literal when plain ASCII, else UTF-16BE hex with BOM.
std::string pdfTextString(std::string_view utf8);
// A hex string "<...>".
std::string pdfHex(std::span<const std::uint8_t> bytes);

}  // namespace linewright::engine::pdf
