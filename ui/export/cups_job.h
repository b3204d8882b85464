#pragma once
// Printing a PDF through CUPS: the file itself goes to the queue as a PDF job, and the print
// system's filters and the printer's driver do the rest (text stays text, codes stay sharp).
// Built only where libcups was found at build time (LINEWRIGHT_HAVE_CUPS); elsewhere every call
// says so and nothing reaches a printer.

#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "src/core/result.h"

namespace linewright::ui {

// What the print dialog chose, in the print system's terms.
struct CupsJobOptions {
  enum class Sides { OneSided, TwoSidedLongEdge, TwoSidedShortEdge };
  std::string title;        // the job's name in the queue; UTF-8
  int copies = 1;           // 1..9999
  bool collate = true;      // with several copies: whole sets one after another
  int firstPage = 0;        // 1-based, inclusive; 0 with lastPage 0: every page
  int lastPage = 0;
  Sides sides = Sides::OneSided;
  bool monochrome = false;  // false: the printer's own colour mode
  double pageWidthPt = 0;   // the PDF's page, in points (1/72 in); <= 0: the printer's own paper
  double pageHeightPt = 0;
};

// The print dialog's choices as QPrinter reports them.
struct PrintChoices {
  enum class Duplex { None, Auto, LongSide, ShortSide };
  std::string title;     // UTF-8
  int copies = 1;        // below 1 counts as 1
  bool collate = true;
  int fromPage = 0;      // 1-based, inclusive; 0 (either): every page
  int toPage = 0;
  Duplex duplex = Duplex::None;
  bool grayscale = false;
};

// The job for `choices` on a PDF of `pageCount` pages whose first page is `widthPt` x `heightPt`
// points: the range is kept inside the document, Auto duplex binds on the page's long edge.
CupsJobOptions cupsJobOptions(const PrintChoices& choices, int pageCount, double widthPt, double heightPt);

// The media name the print system uses for a page of `widthPt` x `heightPt` points (portrait or
// landscape alike): "iso_a4_210x297mm" for A4, "na_letter_8.5x11in" for US Letter, a
// "custom_..._WxHmm" name for sizes no standard has; empty without libcups or for an empty size.
std::string cupsMediaName(double widthPt, double heightPt);

// The job's options as name/value pairs in the order they are sent ("copies", "page-ranges",
// "sides", "print-color-mode", "media", ...).
std::vector<std::pair<std::string, std::string>> cupsOptionPairs(const CupsJobOptions& options);

// Whether this build can print through CUPS at all.
bool cupsBuilt();
// Whether `printer` ("name" or "name/instance") is a destination the print system knows; false
// without libcups or when the scheduler cannot be reached.
bool isCupsDestination(const QString& printer);

// Sends `pdf` to `printer` as one PDF job with `options`. Success means the scheduler accepted the
// whole document, not that the page left the printer. Failure: the print system's own reason
// ("the print system refused the job for printer P: ...").
Status printPdfThroughCups(const QString& printer, const QByteArray& pdf, const CupsJobOptions& options);

}  // namespace linewright::ui
