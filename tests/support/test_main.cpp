#ifdef DEDUVERE_TEST_WIDGETS
#include <QApplication>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process works in a fresh folder of its own, so the database it creates is its own.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets are tested on the offscreen platform, also when the test list is being read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef DEDUVERE_TEST_WIDGETS
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    QTemporaryDir workingDirectory;
    if (!workingDirectory.isValid() || !QDir::setCurrent(workingDirectory.path()))
        return 2;
    return RUN_ALL_TESTS();
}
