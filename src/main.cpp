#include "screens/deduvere_app.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Deduvere"_s);
    deduvere::DeduvereApp window;
    window.show();
    return QApplication::exec();
}
