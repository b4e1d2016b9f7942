#pragma once
// The study sheet of a project, written by "mmrk export --to html": the same file the tool
// gives, and the program itself never loads FFmpeg (which decodes the sheet's pictures), nor
// waits for it. One sheet at a time; the tool is stopped when this object goes.

#include <QByteArray>
#include <QObject>
#include <QString>

class QProcess;

namespace od {

class TStudySheetExport : public QObject {
  Q_OBJECT
public:
  explicit TStudySheetExport(QObject* aParent = nullptr);

  // Starts writing aProject's sheet to aOut in the language in use. False, with nothing
  // started, while a sheet is being written.
  bool Start(const QString& aProject, const QString& aOut);
  bool isRunning() const;

  // mmrk beside the program (the build tree puts it there too).
  static QString ToolPath();
  // Where mmrk is taken from instead; empty restores ToolPath's. For tests.
  static void SetToolPath(const QString& aPath);

  // What the tool says on its error output is kept up to this many bytes (the message box
  // shows 2,000 characters of it at most).
  static constexpr qsizetype MostSaid = 16 * 1024;

signals:
  // aWritten: the sheet is at aOut. aSaid: what the tool said (why it wrote nothing, or what
  // the sheet lacks, such as pictures), empty for nothing.
  void Finished(bool aWritten, const QString& aOut, const QString& aSaid);

private:
  void Read();
  void Done(bool aWritten);

  QProcess* FProcess = nullptr;
  QString FOut;
  QByteArray FSaid;
};

} // namespace od
