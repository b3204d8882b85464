/*
 * Runs the check-qr command. It reads JSON from standard input and extracts the "options"
 * argument. It then applies generate_qr_code's request and logo refusals and prints the scan
 * verdict as text plus a key=value line. The exit status is 0 when the code scans, 1 for any
 * rejected input or failed verdict, and 3 otherwise.
 */
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_messages.h"
#include "src/commands/qr_command.h"
#include "src/payload/json_text.h"
#include "src/payload/payload_reader.h"
#include "src/qr/qr_scan_verdict.h"

namespace linewright::cli {
namespace {

constexpr int EXIT_SCANS = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_DOES_NOT_SCAN = 3;

int badInput(const std::string& message) {
  printError(message);
  return EXIT_BAD_INPUT;
}

}  // namespace

int runCheckQr(const Args& args) {
  if (!args.empty()) {
    return badInput("Unexpected argument: " + args.front() + "\nUsage: linewright-cli check-qr < ARGS.json");
  }
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  // Empty input is parsed as an empty object rather than rejected.
  auto parsed = engine::parseJsonText(text.empty() ? std::string_view("{}") : std::string_view(text));
  if (!parsed) return badInput(parsed.error());

  // The reader gets the parsed value together with the duplicate keys found while parsing.
  auto options = engine::readQROptionsArgument({parsed->value, &parsed->duplicateKeys}, "options", "check-qr");
  if (!options) return badInput(options.error());
  // The same refusals as generate_qr_code: a code the editor could not make gets no verdict.
  if (const Status request = engine::checkQrRequest(options.value()); !request) return badInput(request.error());
  if (const Status logo = engine::checkQrLogo(options->logo_data); !logo) return badInput(logo.error());

  auto verdict = engine::qr_scan_verdict(options.value());
  // A failure to compute the verdict also exits with the bad-input status.
  if (!verdict) return badInput(verdict.error());
  std::printf("%s\nverdict=%s reason=%s level=%s\n", engine::qrScanVerdictText(verdict.value()).c_str(),
              std::string(engine::qrScanOutcomeCode(verdict->outcome)).c_str(),
              std::string(engine::qrScanReasonCode(verdict->reason)).c_str(), verdict->level.c_str());
  // Every outcome other than Scans exits 3, after the verdict has been printed.
  return verdict->outcome == engine::QrScanOutcome::Scans ? EXIT_SCANS : EXIT_DOES_NOT_SCAN;
}

}  // namespace linewright::cli
