// karven-drag-source FILE: stands in for a file manager in the screenshots
// run (scripts/state-screenshots.sh). A small window titled "karven drag
// source"; a mouse press on it starts a drag of FILE as a file manager offers
// it (a text/uri-list of one local file) through the X server's own
// drag-and-drop protocol, so the demo under test, or wine's window of the
// Windows build, gets a real drop from another program and needs no hook of
// its own. Leaves a few seconds after the drop: status 0 when the target took
// the file, 1 when it refused it.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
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
    // Over X the drop's target asks for the data only once it has the drop,
    // after exec has returned here: the drag and this program stay a while
    // to answer it, or the target would find the drop empty.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const int status = drag->exec(Qt::CopyAction) == Qt::IgnoreAction ? 1 : 0;
    hide();
    QTimer::singleShot(3000, [status] { QApplication::exit(status); });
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
