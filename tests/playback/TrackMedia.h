#pragma once
// A small video with two audio tracks and a subtitle track, made by ffmpeg for the tests of
// the tracks: 30 s, 64x48, the audio tracks "Narração" (Portuguese) and the second one in
// English, a subtitle track in Portuguese showing "Olá" from 0.5 s to 29 s.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace od {

// Writes aFolder/aName; empty when ffmpeg is not installed or fails (the test then skips).
inline QString MakeTrackMedia(const QString& aFolder, const QString& aName) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QString cues = QDir(aFolder).filePath(QStringLiteral("cues.srt"));
  QFile srt(cues);
  if (!srt.open(QIODevice::WriteOnly)) return {};
  srt.write("1\n00:00:00,500 --> 00:00:29,000\nOl\xc3\xa1\n");
  srt.close();
  const QString out = QDir(aFolder).filePath(aName);
  QProcess run;
  run.start(ffmpeg, {"-hide_banner",
                     "-loglevel",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc=size=64x48:rate=25:duration=30",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:sample_rate=22050:duration=30",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=660:sample_rate=22050:duration=30",
                     "-i",
                     cues,
                     "-map",
                     "0",
                     "-map",
                     "1",
                     "-map",
                     "2",
                     "-map",
                     "3",
                     "-c:v",
                     "libx264",
                     "-preset",
                     "ultrafast",
                     "-pix_fmt",
                     "yuv420p",
                     "-c:a",
                     "aac",
                     "-b:a",
                     "16k",
                     "-c:s",
                     "mov_text",
                     "-metadata:s:a:0",
                     "language=por",
                     "-metadata:s:a:0",
                     "title=Narração",
                     "-metadata:s:a:1",
                     "language=eng",
                     "-metadata:s:s:0",
                     "language=por",
                     "-t",
                     "12",
                     out});
  if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit ||
      run.exitCode() != 0) {
    QFile::remove(out);
    return {};
  }
  QFile::remove(cues);
  return QFile::exists(out) ? out : QString();
}

} // namespace od
