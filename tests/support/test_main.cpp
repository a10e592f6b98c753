#include "core/storage/app_database.h"
// The widget tests' main (the one linked with Qt Widgets) also sets up the look.
#ifdef QT_WIDGETS_LIB
#include "ui/theme/color_scheme.h"

#include <QApplication>
#include <QPalette>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Every test works in a fresh folder of its own on a database instance of its own, so the
// database it creates is its own, and with the look the application had before any test,
// whether the tests of a binary run in one process or one each.
class FreshStatePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::make_unique<QTemporaryDir>();
        if (!folder_->isValid() || !QDir::setCurrent(folder_->path()))
            std::abort();
        database_ = std::make_unique<deduvere::AppDatabase::Replacement>();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        // Pages closed with deleteLater go before the connection they may still save through.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        database_.reset();
        QDir::setCurrent(QDir::tempPath());
        folder_.reset();
#ifdef QT_WIDGETS_LIB
        deduvere::setCurrentColorScheme(scheme_);
        QApplication::setPalette(palette_);
        qApp->setStyleSheet(styleSheet_);
#endif
    }

private:
#ifdef QT_WIDGETS_LIB
    const deduvere::ColorScheme scheme_ = deduvere::currentColorScheme();
    const QPalette palette_ = QApplication::palette();
    const QString styleSheet_ = qApp->styleSheet();
#endif
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<deduvere::AppDatabase::Replacement> database_;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets are tested on the offscreen platform, also when the test list is being read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef QT_WIDGETS_LIB
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest);
    return RUN_ALL_TESTS();
}
