// The test programs' scratch folder: gone after a passing run, kept and named after a failure.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What one run of the scratch_probe program produced, as seen from outside it.
struct ProbeRun {
  int exitCode = -1;
  QString err;
  QStringList left;  // what the run left in its temporary folder
};

// Points TMPDIR at a fresh temporary folder, so the probe's QDir::tempPath lands there and
// whatever the probe leaves is visible afterwards.
ProbeRun runProbe(bool fail) {
  QTemporaryDir tmp;
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", tmp.path());
  if (fail) env.insert("LINEWRIGHT_PROBE_FAIL", "1");
  probe.setProcessEnvironment(env);
  probe.start(QString(LINEWRIGHT_BIN_DIR) + "/scratch_probe", {});
  ProbeRun run;
  // A probe that does not finish within 60 s leaves exitCode at -1 and an empty listing.
  if (!probe.waitForFinished(60000)) return run;
  run.exitCode = probe.exitCode();
  run.err = QString::fromUtf8(probe.readAllStandardError());
  // Lists the top-level entries and the files one level down, so a kept scratch folder shows as
  // its name followed by "name/probe.txt".
  for (const QFileInfo& entry : QDir(tmp.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    run.left << entry.fileName();
    for (const QString& inner : QDir(entry.filePath()).entryList(QDir::Files)) run.left << entry.fileName() + "/" + inner;
  }
  return run;
}

TEST(ScratchFolder, RemovedAfterAPassingRun) {
  const ProbeRun run = runProbe(false);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.left.isEmpty()) << run.left.join(", ").toStdString();
}

TEST(ScratchFolder, KeptAndNamedAfterAFailure) {
  const ProbeRun run = runProbe(true);
  EXPECT_NE(run.exitCode, 0);
  // Exactly the folder and its one file, since the probe writes nothing else.
  ASSERT_EQ(run.left.size(), 2) << run.left.join(", ").toStdString();
  EXPECT_TRUE(run.left[0].startsWith("linewright-test-")) << run.left[0].toStdString();
  EXPECT_EQ(run.left[1], run.left[0] + "/probe.txt");
  EXPECT_TRUE(run.err.contains("A test failed; its files are kept in ")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(run.left[0])) << run.err.toStdString();
}

}  // namespace
