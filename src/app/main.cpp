#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("LED显示屏预算"));
    placeholder.show();
    return app.exec();
}
