// A throw-away data folder for tests that start the whole workbench: the bundled tables
// and symmetry files copied into a temporary folder that becomes the current directory,
// so that files the windows write (datahkl.dat, xrd3d.dat, ...) never land in data/.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class WorkFolder {
 public:
  WorkFolder() : previous_(QDir::currentPath()) {
    const QDir data(QStringLiteral(VELMOR_SOURCE_DIR "/data"));
    // The large sample images stay out; a test that needs one writes a small one.
    const QStringList tables{QStringLiteral("*.sym"), QStringLiteral("*.dat")};
    for (const QString& name : data.entryList(tables, QDir::Files))
      if (!QFile::copy(data.filePath(name), dir_.filePath(name)))
        qFatal("cannot copy %s into the test folder", qPrintable(name));
    QDir::setCurrent(dir_.path());
  }
  ~WorkFolder() { QDir::setCurrent(previous_); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QString previous_;
  QTemporaryDir dir_;
};
