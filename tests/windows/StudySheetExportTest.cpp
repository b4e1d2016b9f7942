// "Exportar folha de estudo…" of the details window: the file the user chooses gets what
// "mmrk export --to html" writes, in the language in use, and the user is told how it went.

#include "windows/StudySheetExport.h"

#include "../support/Children.h"
#include "../support/Files.h"
#include "../support/Recorders.h"
#include "LanguageFixture.h"
#include "windows/TfrmAuxProject.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace od {

namespace {

const QString DemoProject = QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1@Resumo.mmrk");
const QString DemoMedia = QStringLiteral(OD_SOURCE_DIR "/demo/Aula 1.mp4");

// What the tool writes to its output for the demo.
QByteArray ToolSheet(const QString& aLanguage) {
  QProcess tool;
  tool.start(QStringLiteral(MMRK_PROGRAM),
             {"export", DemoProject, "--to", "html", "--lang", aLanguage});
  EXPECT_TRUE(tool.waitForFinished(120000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  return tool.readAllStandardOutput();
}

class TStudySheetWindow : public TLanguageFixture {
protected:
  void SetUp() override {
    TLanguageFixture::SetUp();
    TStudySheetExport::SetToolPath(QStringLiteral(MMRK_PROGRAM));
    FForm.ShowProject(DemoProject, {"Demonstração"}, "mp4");
  }
  void TearDown() override {
    TStudySheetExport::SetToolPath(QString());
    TLanguageFixture::TearDown();
  }

  QPushButton* Button() { return Child<QPushButton>(&FForm, "btnStudySheet"); }

  // Clicks the button, chooses aOut in the save dialog and waits for the sheet's end: whether
  // it was written, or nothing when it did not end.
  std::optional<bool> Export(const QString& aOut) {
    QSignalSpy finished(&FForm, &TfrmAuxProject::StudySheetFinished);
    Button()->click();
    auto* dialog = FForm.findChild<QFileDialog*>("dlgStudySheet");
    if (!dialog) {
      ADD_FAILURE() << "no save dialog";
      return std::nullopt;
    }
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The project's folder and name are offered.
    EXPECT_EQ(dialog->directory().absolutePath(), OD_SOURCE_DIR "/demo");
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), "Aula 1@Resumo.html");
    dialog->selectFile(aOut);
    // An existing file would be asked about in a box of the dialog's own; the user says yes.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // As the dialog's own button does (QFileDialog keeps accept() to itself).
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_FALSE(Button()->isEnabled()); // one sheet at a time
    if (!QTest::qWaitFor([&finished] { return finished.size() == 1; }, 120000)) return {};
    EXPECT_TRUE(Button()->isEnabled());
    return finished.at(0).at(0).toBool();
  }

  TMessageRecorder FMessages;
  TfrmAuxProject FForm;
  QTemporaryDir FDir;
};

TEST_F(TStudySheetWindow, WritesWhatTheToolWritesInTheLanguageInUse) {
  EXPECT_EQ(Button()->text(), "Exportar folha de estudo…");
  EXPECT_TRUE(Button()->isEnabled());
  const QString out = FDir.filePath("folha.html");
  EXPECT_EQ(Export(out), true);
  EXPECT_EQ(ReadBytes(out), ToolSheet("pt-BR"));
  ASSERT_EQ(FMessages.messages.size(), 1);
  EXPECT_EQ(FMessages.messages[0].kind, TMessageKind::Information);
  EXPECT_EQ(FMessages.texts[0], "A folha de estudo foi gravada em " + out + ".");

  ASSERT_TRUE(TLanguages::Select(1));
  QApplication::processEvents(); // the windows retranslate
  EXPECT_EQ(Button()->text(), "Export study sheet…");
  const QString english = FDir.filePath("sheet.html");
  EXPECT_EQ(Export(english), true);
  EXPECT_EQ(ReadBytes(english), ToolSheet("en-US"));
  ASSERT_EQ(FMessages.texts.size(), 2);
  EXPECT_EQ(FMessages.texts[1], "The study sheet was written to " + english + ".");
}

// A sheet the tool refuses to write, or a tool that is not there: an error that says why,
// nothing written.
TEST_F(TStudySheetWindow, AFailureIsSaidAndWritesNothing) {
  const QByteArray media = ReadBytes(DemoMedia);
  EXPECT_EQ(Export(DemoMedia), false);
  EXPECT_EQ(ReadBytes(DemoMedia), media);
  ASSERT_EQ(FMessages.messages.size(), 1);
  EXPECT_EQ(FMessages.messages[0].kind, TMessageKind::Error);
  EXPECT_TRUE(FMessages.texts[0].startsWith("A folha de estudo não foi gravada em " + DemoMedia +
                                            ".\nmmrk: -o names the project's media"))
      << FMessages.texts[0].toStdString();

  TStudySheetExport::SetToolPath(FDir.filePath("sem-mmrk"));
  const QString out = FDir.filePath("folha.html");
  EXPECT_EQ(Export(out), false);
  EXPECT_FALSE(QFileInfo::exists(out));
  ASSERT_EQ(FMessages.messages.size(), 2);
  EXPECT_EQ(FMessages.messages[1].kind, TMessageKind::Error);
  EXPECT_TRUE(FMessages.texts[1].contains(FDir.filePath("sem-mmrk")))
      << FMessages.texts[1].toStdString();
}

// What the tool says of a sheet it wrote all the same (no pictures without the media) comes
// with the news, as a warning.
TEST_F(TStudySheetWindow, WhatTheSheetLacksIsSaid) {
  const QString project = FDir.filePath("Aula@X.mmrk");
  ASSERT_TRUE(QFile::copy(DemoProject, project));
  FForm.ShowProject(project, {}, "mp4");
  QSignalSpy finished(&FForm, &TfrmAuxProject::StudySheetFinished);
  Button()->click();
  auto* dialog = FForm.findChild<QFileDialog*>("dlgStudySheet");
  ASSERT_NE(dialog, nullptr);
  const QString out = FDir.filePath("folha.html");
  dialog->selectFile(out);
  // As the dialog's own button does (QFileDialog keeps accept() to itself).
  static_cast<QDialog*>(dialog)->accept();
  ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.size() == 1; }, 120000));
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_TRUE(QFileInfo(out).isFile());
  ASSERT_EQ(FMessages.messages.size(), 1);
  EXPECT_EQ(FMessages.messages[0].kind, TMessageKind::Warning);
  EXPECT_TRUE(FMessages.texts[0].startsWith("A folha de estudo foi gravada em " + out +
                                            ", com avisos:\nmmrk: media file"))
      << FMessages.texts[0].toStdString();
}

TEST(TfrmAuxProject, StudySheetNeedsAProject) {
  TfrmAuxProject form;
  auto* button = Child<QPushButton>(&form, "btnStudySheet");
  EXPECT_FALSE(button->isEnabled());
  form.ShowProject(DemoProject, {}, "mp4");
  EXPECT_TRUE(button->isEnabled());
  form.ShowProject(QString(), {}, QString());
  EXPECT_FALSE(button->isEnabled());
}

} // namespace

} // namespace od
