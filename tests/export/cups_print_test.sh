#!/usr/bin/env bash
# Prints the letterhead page through a real CUPS scheduler: starts a private cupsd (its own
# configuration, spool, logs and a Unix socket in a temporary folder; the system's scheduler, if
# any, is neither used nor touched) with three queues, a PDF printer (cups-filters' "Generic PDF
# Printer" writing into a file), Debian's cups-pdf printer and a queue that refuses jobs, runs the
# check program ($1) against them, and stops the scheduler again, whatever happens.
# Exit 77 (counted as skipped by ctest) with the reason where no such scheduler can be started.
set -uo pipefail

check="${1:?usage: cups_print_test.sh PATH/TO/cups_print_check}"
SKIP=77
skip() {
  echo "SKIP: the CUPS print test cannot run here: $*"
  exit "$SKIP"
}

PATH="$PATH:/usr/sbin:/sbin"
backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
pdf_ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
# cups-pdf reads its per-queue settings from this folder, fixed when it was built.
confdir=/etc/cups

"$check" --cups-built || skip "this build prints without CUPS (configured with -DLINEWRIGHT_WITH_CUPS=OFF)"
[ "$(id -u)" -eq 0 ] || skip "it starts its own CUPS scheduler, whose PDF printer (the cups-pdf backend) only runs as root; this is user $(id -un)"
for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null 2>&1 || skip "'$tool' is missing (Debian packages cups, cups-client)"
done
[ -x "$backend" ] || skip "$backend is missing (Debian package printer-driver-cups-pdf)"
[ -r "$ppd" ] || skip "$ppd is missing (Debian package printer-driver-cups-pdf)"
[ -r "$pdf_ppd" ] || skip "$pdf_ppd is missing (Debian package cups-filters)"
[ -d "$confdir" ] && [ -w "$confdir" ] || skip "$confdir, where cups-pdf reads its queue settings, is not writable"
for tool in pdfinfo pdftotext pdftoppm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "'$tool' is missing (Debian package poppler-utils)" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/linewright-test-cups-XXXXXX")"
# The scheduler runs its filters as the unprivileged user lp, which must reach the spool.
chmod 755 "$work"
queue="linewright-test-$$-$RANDOM"
pdf_queue="$queue-pdf"
queue_conf="$confdir/cups-pdf-$queue.conf"
pid=""
passed=0

stop_scheduler() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
finish() {
  stop_scheduler
  rm -f "$queue_conf"
  if [ "$passed" -eq 1 ]; then
    rm -rf "$work"
  else
    for log in "$work"/log/error_log "$work"/log/cups-pdf-*_log; do
      [ -f "$log" ] || continue
      echo "---- last lines of $log" >&2
      grep -E -e '^[EWC] ' -e '^I .*\[Job ' -e '\[(ERROR|WARN)' "$log" | tail -n 60 >&2
    done
    echo "the print test kept its files in $work" >&2
  fi
}
trap finish EXIT
trap 'exit 1' INT TERM

mkdir -p "$work"/{conf,spool/tmp,cache,state,log,out,cups-pdf-spool,pdf-printer}
cat >"$work/conf/cups-files.conf" <<EOF
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/printcap
SystemGroup root
FileDevice Yes
EOF
cat >"$work/conf/cupsd.conf" <<EOF
Listen $work/cups.sock
LogLevel debug
Browsing No
DefaultShared No
WebInterface No
MaxJobs 10
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  Order allow,deny
  Allow localhost
</Location>
EOF
cat >"$queue_conf" <<EOF
Out $work/out
AnonDirName $work/out
Spool $work/cups-pdf-spool
Log $work/log
LogType 3
Grp root
EOF

export CUPS_SERVER="$work/cups.sock"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
pid=$!
started=0
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  if lpstat -r >/dev/null 2>&1; then started=1; break; fi
  sleep 0.1
done
if [ "$started" -ne 1 ]; then
  cat "$work/log/cupsd.out" >&2
  echo "the private CUPS scheduler did not start within 10 s" >&2
  exit 1
fi
echo "scheduler: pid $pid, socket $CUPS_SERVER"

if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" 2>"$work/log/lpadmin.err"; then
  cat "$work/log/lpadmin.err" >&2
  echo "lpadmin could not add the cups-pdf queue $queue" >&2
  exit 1
fi
echo "queue: $queue (cups-pdf, writing into $work/out)"
if ! lpadmin -p "$pdf_queue" -E -v "file://$work/pdf-printer/printed.pdf" -P "$pdf_ppd" 2>"$work/log/lpadmin.err"; then
  cat "$work/log/lpadmin.err" >&2
  echo "lpadmin could not add the PDF printer queue $pdf_queue" >&2
  exit 1
fi
echo "queue: $pdf_queue (Generic PDF Printer, writing $work/pdf-printer/printed.pdf)"
# Added without -E, a queue stays closed: it refuses every job.
if ! lpadmin -p "$queue-closed" -v "file:///dev/null" -P "$pdf_ppd" 2>"$work/log/lpadmin.err"; then
  cat "$work/log/lpadmin.err" >&2
  echo "lpadmin could not add the closed queue $queue-closed" >&2
  exit 1
fi

start=$SECONDS
LINEWRIGHT_CUPS_PDF_QUEUE="$queue" LINEWRIGHT_CUPS_PDF_OUT="$work/out" \
  LINEWRIGHT_PDF_QUEUE="$pdf_queue" LINEWRIGHT_PDF_QUEUE_FILE="$work/pdf-printer/printed.pdf" \
  LINEWRIGHT_CLOSED_QUEUE="$queue-closed" \
  timeout 240 "$check"
status=$?
echo "printed and compared in $((SECONDS - start)) s"
[ "$status" -eq 0 ] && passed=1
exit "$status"
