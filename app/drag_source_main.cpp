// karven-drag-source FILE: stands in for a file manager in the screenshots
// run (scripts/state-screenshots.sh). A small window titled "karven drag
// source"; a mouse press on it starts a drag of FILE as a file manager offers
// it (a text/uri-list of one local file) through the X server's own
// drag-and-drop protocol, so the demo under test, or wine's window of the
// Windows build, gets a real drop from another program and needs no hook of
// its own. Leaves once the drag is over: status 0 when the target took the
// file, 1 when it refused it.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class TDragSource final : public QLabel {
public:
  explicit TDragSource(const QString& file) : QLabel(QFileInfo(file).fileName()), File_(file) {
    setWindowTitle(QStringLiteral("karven drag source"));
    setAlignment(Qt::AlignCenter);
    setFixedSize(160, 60);
  }

protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* data = new QMimeData;  // the drag owns it
    data->setUrls({QUrl::fromLocalFile(File_)});
    QDrag drag(this);
    drag.setMimeData(data);
    const Qt::DropAction done = drag.exec(Qt::CopyAction);
    QApplication::exit(done == Qt::IgnoreAction ? 1 : 0);
  }

private:
  QString File_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: karven-drag-source FILE\n");
    return 2;
  }
  TDragSource source(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
  source.show();
  return app.exec();
}
