// What a media file is, on real files in a temporary folder: video or not by its content,
// and what keeps it from playing, found without opening a pipe or a device.

#include "playback/MediaKind.h"

#include "../support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace od {

namespace {

QString Media(const char* aName) {
  return QString(OD_TEST_DATA "/media/") + aName;
}

// The start of a WebM file: an EBML header whose document type is "webm", then nothing.
QByteArray WebmHeader() {
  return QByteArray::fromHex("1a45dfa39f4286810142f7810142f2810442f381084282847765626d"
                             "42878102428581021853806701000000000000");
}

TEST(MediaKind, VideoOrNotIsDecidedByTheContentThenByTheExtension) {
  struct TCase {
    QString name;
    QByteArray bytes; // empty: a copy of `from`
    const char* from;
    bool video;
  };
  const TCase cases[] = {
      {"aula.mp4", {}, "clip10.mp4", true},
      {"aula.webm", WebmHeader(), nullptr, true}, // no extension of the video list
      {"video.mp3", {}, "clip10.mp4", true},      // a video named as sound
      {"som.mp4", {}, "audio.mp3", false},        // sound named as video
      {"som.avi", {}, "audio.mp3", false},
      {"som.mp3", {}, "audio.mp3", false},
      {"WEBM.MKV", WebmHeader(), nullptr, true},
      // The content says nothing: the extension decides.
      {"texto.mkv", "uma linha de texto\n", nullptr, true},
      {"texto.MOV", "uma linha de texto\n", nullptr, true},
      {"texto.ogg", "uma linha de texto\n", nullptr, false},
      {"bytes.rmvb", QByteArray(64, '\x07'), nullptr, true},
      {"bytes.wav", QByteArray(64, '\x07'), nullptr, false},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    const QString path = dir.filePath(c.name);
    if (c.from)
      ASSERT_TRUE(QFile::copy(Media(c.from), path));
    else
      WriteBytes(path, c.bytes);
    EXPECT_EQ(HasVideo(path), c.video) << c.name.toStdString();
  }
}

// A pipe, a device, a folder, an empty or a missing file: each is named for what it is, and
// none is opened (a pipe with no writer would hold the call forever).
TEST(MediaKind, WhatKeepsAMediaFileFromPlayingIsSaidWithoutOpeningIt) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("fila.mp4");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath("pasta.mp4");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString empty = dir.filePath("vazio.mp4");
  WriteBytes(empty, "");
  const QString video = dir.filePath("aula.mp4");
  ASSERT_TRUE(QFile::copy(Media("clip10.mp4"), video));
  const QString link = dir.filePath("atalho.mp4");
  ASSERT_TRUE(QFile::link(video, link));
  const QString fifoLink = dir.filePath("atalho-fila.mp4");
  ASSERT_TRUE(QFile::link(fifo, fifoLink));
  struct TCase {
    QString path;
    QString message; // %1: the path
  };
  const TCase cases[] = {
      {video, ""},
      {link, ""}, // a link to a regular file is that file
      {empty, "O arquivo de mídia está vazio:\n%1"},
      {folder, "A mídia é uma pasta, não um arquivo:\n%1"},
      {fifo, "A mídia é um pipe (FIFO), não um arquivo comum:\n%1"},
      {fifoLink, "A mídia é um pipe (FIFO), não um arquivo comum:\n%1"},
      {"/dev/null", "A mídia é um dispositivo, não um arquivo comum:\n%1"},
      {dir.filePath("falta.mp4"), "O arquivo de mídia não foi encontrado:\n%1"},
      {"", "O arquivo de mídia não foi encontrado:\n%1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(MediaFileProblem(c.path), c.message.isEmpty() ? QString() : c.message.arg(c.path));
    // Judging a pipe or a device for video never reads it either.
    EXPECT_EQ(HasVideo(c.path), c.path != "/dev/null" && c.path != "");
  }
}

} // namespace

} // namespace od
