/*
 * Turns the print dialog's choices into a CUPS job and sends a PDF to a queue. cupsJobOptions
 * normalises the choices, cupsOptionPairs turns them into option names and values, and
 * printPdfThroughCups looks up the destination, creates a job, streams the whole PDF as its one
 * document and closes it, cancelling the job if a step after its creation fails. Without
 * LINEWRIGHT_HAVE_CUPS the same functions report that nothing can be printed.
 */
#include "ui/export/cups_job.h"

#include <algorithm>
#include <cmath>
#include <memory>

#ifdef LINEWRIGHT_HAVE_CUPS
#include <cups/cups.h>
#include <cups/pwg.h>
#endif

namespace linewright::ui {

namespace {

const char* sidesKeyword(CupsJobOptions::Sides sides) {
  switch (sides) {
    case CupsJobOptions::Sides::TwoSidedLongEdge:
      return "two-sided-long-edge";
    case CupsJobOptions::Sides::TwoSidedShortEdge:
      return "two-sided-short-edge";
    case CupsJobOptions::Sides::OneSided:
      break;
  }
  // Any Sides value not matched above, OneSided included, maps to one-sided.
  return "one-sided";
}

}  // namespace

CupsJobOptions cupsJobOptions(const PrintChoices& choices, int pageCount, double widthPt, double heightPt) {
  CupsJobOptions options;
  options.title = choices.title;
  // Copies outside 1..9999 are pulled in, so 0 or a negative count prints once.
  options.copies = std::clamp(choices.copies, 1, 9999);
  options.collate = choices.collate;
  // A range is set only when both ends and the page count are positive; otherwise both stay 0,
  // meaning every page. From 8 to 9 of 5 pages becomes 5-5, and from 3 to 2 becomes 3-3, since the
  // end never falls before the start.
  if (choices.fromPage > 0 && choices.toPage > 0 && pageCount > 0) {
    options.firstPage = std::clamp(choices.fromPage, 1, pageCount);
    options.lastPage = std::clamp(choices.toPage, options.firstPage, pageCount);
  }
  switch (choices.duplex) {
    case PrintChoices::Duplex::None:
      options.sides = CupsJobOptions::Sides::OneSided;
      break;
    case PrintChoices::Duplex::LongSide:
      options.sides = CupsJobOptions::Sides::TwoSidedLongEdge;
      break;
    case PrintChoices::Duplex::ShortSide:
      options.sides = CupsJobOptions::Sides::TwoSidedShortEdge;
      break;
    // A square page counts as portrait and binds on the long edge.
    case PrintChoices::Duplex::Auto:
      // A book's binding: along the long edge of the page as it stands, so a landscape page turns
      // over its short edge.
      options.sides = widthPt > heightPt ? CupsJobOptions::Sides::TwoSidedShortEdge
                                         : CupsJobOptions::Sides::TwoSidedLongEdge;
      break;
  }
  options.monochrome = choices.grayscale;
  options.pageWidthPt = widthPt;
  options.pageHeightPt = heightPt;
  return options;
}

std::vector<std::pair<std::string, std::string>> cupsOptionPairs(const CupsJobOptions& options) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // The struct may be filled directly, so the copy range is enforced here too; copies and
  // collation are sent only for more than one copy.
  const int copies = std::clamp(options.copies, 1, 9999);
  if (copies > 1) {
    pairs.emplace_back("copies", std::to_string(copies));
    pairs.emplace_back("multiple-document-handling", options.collate ? "separate-documents-collated-copies"
                                                                     : "separate-documents-uncollated-copies");
  }
  if (options.firstPage > 0 && options.lastPage >= options.firstPage) {
    pairs.emplace_back("page-ranges", std::to_string(options.firstPage) + "-" + std::to_string(options.lastPage));
  }
  // Sides is always sent, one-sided included, so the job's own choice is what the queue receives.
  pairs.emplace_back("sides", sidesKeyword(options.sides));
  if (options.monochrome) pairs.emplace_back("print-color-mode", "monochrome");
  const std::string media = cupsMediaName(options.pageWidthPt, options.pageHeightPt);
  if (!media.empty()) pairs.emplace_back("media", media);
  return pairs;
}

#ifdef LINEWRIGHT_HAVE_CUPS

namespace {

struct DestFree {
  // cupsGetNamedDest returns a single destination, so it is freed as a list of one.
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

class OptionList {
 public:
  explicit OptionList(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // cupsAddOption returns the new count and may move the list, so both are stored back on each
    // call.
    for (const auto& [name, value] : pairs) m_count = cupsAddOption(name.c_str(), value.c_str(), m_count, &m_list);
  }
  ~OptionList() { cupsFreeOptions(m_count, m_list); }
  OptionList(const OptionList&) = delete;
  OptionList& operator=(const OptionList&) = delete;
  int count() const { return m_count; }
  cups_option_t* list() const { return m_list; }

 private:
  int m_count = 0;
  cups_option_t* m_list = nullptr;
};

// Qt names a printer instance "name/instance".
DestPtr namedDest(const QString& printer) {
  const qsizetype slash = printer.indexOf(QLatin1Char('/'));
  const QByteArray name = (slash < 0 ? printer : printer.left(slash)).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : printer.mid(slash + 1).toUtf8();
  // "Office/draft" gives name "Office" and instance "draft"; a string starting with a slash has an
  // empty name and gets no lookup.
  if (name.isEmpty()) return nullptr;
  return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData()));
}

std::string lastError() {
  const char* text = cupsLastErrorString();
  // A null or empty error string still leaves readable text in the failure message.
  return text && *text ? text : "no reason given";
}

// PWG media sizes are in hundredths of a millimetre.
int pwgUnits(double points) { return int(std::lround(points * 2540.0 / 72.0)); }

}  // namespace

bool cupsBuilt() { return true; }

std::string cupsMediaName(double widthPt, double heightPt) {
  // Written as !(x > 0) so NaN sizes are rejected along with zero and negative ones.
  if (!(widthPt > 0) || !(heightPt > 0)) return {};
  // Media are named upright; a landscape page prints on the same sheet turned.
  const int shortSide = pwgUnits(std::min(widthPt, heightPt)), longSide = pwgUnits(std::max(widthPt, heightPt));
  // At 2540 hundredths of a millimetre per inch, a 595.28 x 841.89 pt page becomes 21000 x 29700,
  // passed short side first.
  const pwg_media_t* media = pwgMediaForSize(shortSide, longSide);
  return media && media->pwg ? media->pwg : std::string();
}

bool isCupsDestination(const QString& printer) { return namedDest(printer) != nullptr; }

Status printPdfThroughCups(const QString& printer, const QByteArray& pdf, const CupsJobOptions& options) {
  const std::string shown = printer.toStdString();
  if (pdf.isEmpty()) return fail("there is no PDF to print");
  DestPtr dest = namedDest(printer);
  if (!dest) return fail("the print system has no printer \"" + shown + "\": " + lastError());
  // The scheduler's own connection (CUPS_SERVER, the local socket): it reaches every queue it
  // lists, remote ones included, where the queue's advertised address may not be reachable.
  http_t* const http = CUPS_HTTP_DEFAULT;
  // The destination's details are needed both to create the job and to start its document.
  std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http, dest.get()));
  if (!info) return fail("the print system does not describe printer \"" + shown + "\": " + lastError());

  const OptionList list(cupsOptionPairs(options));
  const char* title = options.title.empty() ? "PDF" : options.title.c_str();
  int job = 0;
  // IPP status codes up to IPP_STATUS_OK_CONFLICTING are successes; anything above, or no job
  // number, means no job exists and nothing needs cancelling.
  if (cupsCreateDestJob(http, dest.get(), info.get(), &job, title, list.count(), list.list()) >
          IPP_STATUS_OK_CONFLICTING ||
      job <= 0) {
    return fail("the print system refused the job for printer \"" + shown + "\": " + lastError());
  }
  // From here on a failure must not leave a half-sent job waiting in the queue.
  auto abandon = [&](const std::string& what) {
    // The reason is read before cancelling, since the cancel request sets its own last error.
    const std::string reason = lastError();
    cupsCancelDestJob(http, dest.get(), job);
    return fail("the print system " + what + " for printer \"" + shown + "\": " + reason);
  };
  // The final argument marks this as the job's last document, so the job closes once it is
  // finished.
  if (cupsStartDestDocument(http, dest.get(), info.get(), job, title, CUPS_FORMAT_PDF, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    return abandon("did not take the document");
  }
  if (cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
    (void)cupsFinishDestDocument(http, dest.get(), info.get());
    return abandon("stopped reading the document");
  }
  if (cupsFinishDestDocument(http, dest.get(), info.get()) > IPP_STATUS_OK_CONFLICTING) {
    return abandon("refused the document");
  }
  return {};
}

#else

bool cupsBuilt() { return false; }
std::string cupsMediaName(double, double) { return {}; }
bool isCupsDestination(const QString&) { return false; }
Status printPdfThroughCups(const QString&, const QByteArray&, const CupsJobOptions&) {
  return fail("this build of the program prints without CUPS");
}

#endif

}  // namespace linewright::ui
