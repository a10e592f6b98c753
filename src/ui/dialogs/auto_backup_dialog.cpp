/*
 * Builds the automatic-backup settings dialog and returns what the coach saved. ask creates the
 * dialog over a scrim, awaits its answer and takes the choice out of it. The constructor fills the
 * controls from the given settings, chooseFolder replaces the folder through the desktop's folder
 * picker, and save validates the controls and copies them into choice_ before accepting. The
 * password controls exist only when a keyring is available; otherwise protect_ and password_ stay
 * null, and save tests protect_ before touching either.
 */
#include "ui/dialogs/auto_backup_dialog.h"

#include "ui/kit/buttons.h"
#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"
#include "ui/kit/dialog/password_fields.h"
#include "ui/kit/heading.h"
#include "ui/kit/selector_accessible.h"
#include "ui/kit/text_field.h"
#include "ui/platform/file_dialog_service.h"
#include "ui/theme/scheme_color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// In the order of the drop-down.
constexpr AutoBackupFrequency frequencies[] = {AutoBackupFrequency::Daily, AutoBackupFrequency::Weekly,
                                               AutoBackupFrequency::Never};

// The drop-down index is a position in frequencies, both here and in save, so the item texts must
// stay in the array's order.
QComboBox* frequencyBox(AutoBackupFrequency chosen, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(u"auto-backup-frequency"_s);
    box->setAccessibleName(u"Frequenza"_s);
    box->addItems({u"Ogni giorno"_s, u"Ogni settimana"_s, u"Mai"_s});
    setSelectorAccessible(box);
    box->setCurrentIndex(static_cast<int>(std::find(std::begin(frequencies), std::end(frequencies), chosen) -
                                          std::begin(frequencies)));
    return box;
}

QSpinBox* keepBox(int keep, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(u"auto-backup-keep"_s);
    box->setAccessibleName(u"Backup da conservare"_s);
    // Allows between 1 and 9999 kept files. QSpinBox clamps a stored value outside that range into
    // it.
    box->setRange(1, 9999);
    box->setValue(keep);
    return box;
}

// A label above a control, as the text fields have theirs.
QWidget* labelled(const QString& label, QWidget* control, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* caption = smallLabel(label, holder);
    // The buddy ties the caption to its control.
    caption->setBuddy(control);
    column->addWidget(caption);
    column->addWidget(control);
    return holder;
}

} // namespace

AutoBackupDialog::AutoBackupDialog(const AutoBackupSettings& settings, bool keyringAvailable, QWidget* parent)
    : QDialog(parent)
    , folder_(settings.folder)
    , folderText_(new QLabel(this))
    , frequency_(frequencyBox(settings.frequency, this))
    , keep_(keepBox(settings.keep, this))
    , problem_(new QLabel(this)) {
    // choice_ starts as a full copy of the settings. Anything the controls don't cover, including
    // the protection flag when there is no keyring, passes through save unchanged.
    choice_.settings = settings;
    QVBoxLayout* column = dialogColumn(this, u"auto-backup-dialog"_s, u"Backup automatico"_s, 440, 16);

    folderText_->setObjectName(u"auto-backup-folder"_s);
    folderText_->setWordWrap(true);
    folderText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty folder shows a placeholder sentence, and the accessible name repeats whatever text
    // is shown.
    showFolder();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderText_, 1);
    auto* chooseButton = new LabelButton(u"Scegli cartella"_s, ButtonVariant::Outlined, std::nullopt, this);
    chooseButton->setObjectName(u"auto-backup-choose-folder"_s);
    // Without autoDefault, Enter inside the dialog does not open the folder picker.
    chooseButton->setAutoDefault(false);
    connect(chooseButton, &QPushButton::clicked, this, [this] { chooseFolder(); });
    folderRow->addWidget(chooseButton);
    auto* folderCaption = smallLabel(u"Cartella"_s, this);
    column->addWidget(folderCaption);
    column->addLayout(folderRow);

    column->addWidget(labelled(u"Frequenza"_s, frequency_, this));
    column->addWidget(labelled(u"Backup da conservare"_s, keep_, this));

    // For settings that are already protected, an empty password field keeps the stored password,
    // and the field's label says so.
    if (keyringAvailable) {
        protect_ = new QCheckBox(u"Proteggi con una password"_s, this);
        protect_->setObjectName(u"auto-backup-protect"_s);
        protect_->setAccessibleName(protect_->text());
        protect_->setChecked(settings.protectedByPassword);
        password_ = passwordField(
            settings.protectedByPassword ? u"Nuova password (vuota: resta quella attuale)"_s : u"Password"_s,
            u"auto-backup-password"_s, this);
        password_->setVisible(settings.protectedByPassword);
        // Toggling the checkbox shows or hides the password field directly, with no other state
        // kept.
        connect(protect_, &QCheckBox::toggled, password_, &QWidget::setVisible);
        column->addWidget(protect_);
        column->addWidget(password_);
    }

    problem_->setObjectName(u"auto-backup-problem"_s);
    problem_->setWordWrap(true);
    keepTextInSchemeColor(problem_, &ColorScheme::error);
    problem_->hide();
    column->addWidget(problem_);
    column->addLayout(cancelAndConfirmRow(this, u"Salva"_s, [this] { save(); }));
    frequency_->setFocus();
}

void AutoBackupDialog::showFolder() {
    folderText_->setText(folder_.isEmpty() ? u"Nessuna cartella scelta"_s : folder_);
    folderText_->setAccessibleName(u"Cartella: "_s + folderText_->text());
}

// The dialog can be destroyed while the picker is open, so self is checked after the await. A
// picker failure shows its text in the problem label. A cancelled picker, with no value, changes
// nothing.
QCoro::Task<void> AutoBackupDialog::chooseFolder() {
    QPointer<AutoBackupDialog> self = this;
    const QString title = u"Cartella dei backup"_s;
    std::optional<QString> chosen;
    try {
        chosen = co_await FileDialogService::instance().chooseFolder(title);
    } catch (const std::exception& error) {
        if (self) {
            problem_->setText(failureText(error));
            problem_->show();
        }
        co_return;
    }
    if (!self || !chosen)
        co_return;
    folder_ = *chosen;
    showFolder();
    // The folder was what was missing.
    problem_->hide();
}

void AutoBackupDialog::save() {
    // Maps the drop-down index back through frequencies, relying on the same order as
    // frequencyBox.
    const AutoBackupFrequency frequency = frequencies[frequency_->currentIndex()];
    const bool locked = protect_ && protect_->isChecked();
    QString problem;
    // The checks run in order and only the first failure is shown. Weekly with no folder, plus
    // protection asked without a password, reports only the folder. A password is required only
    // when protection is being turned on, not when it was already on.
    if (frequency != AutoBackupFrequency::Never && folder_.isEmpty())
        problem = u"Scegli una cartella per i backup automatici"_s;
    else if (locked && !choice_.settings.protectedByPassword && password_->text().isEmpty())
        problem = u"Inserisci la password dei backup automatici"_s;
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    // The controls reach choice_ only after validation has passed; a refused save leaves it
    // untouched.
    choice_.settings.folder = folder_;
    choice_.settings.frequency = frequency;
    choice_.settings.keep = keep_->value();
    // Without a keyring the choice stays as it was: the dialog cannot show it.
    if (protect_) {
        choice_.settings.protectedByPassword = locked;
        // A typed password is taken out into newPassword. clearSecret then wipes the field either
        // way, so no secret stays in the widget after saving.
        if (locked && !password_->text().isEmpty())
            choice_.newPassword = takeSecret(password_->edit());
        clearSecret(password_->edit());
    }
    accept();
}

QCoro::Task<std::optional<AutoBackupChoice>>
AutoBackupDialog::ask(QWidget* parent, AutoBackupSettings settings, bool keyringAvailable) {
    // The QPointer guards against the dialog being deleted during the await. A gone dialog yields
    // none, just like a refusal.
    QPointer<AutoBackupDialog> dialog = new AutoBackupDialog(settings, keyringAvailable, parent);
    QCoro::Task<bool> answering = acceptedOverScrim(dialog);
    if (!co_await answering || !dialog)
        co_return std::nullopt;
    AutoBackupChoice choice = dialog->takeChoice();
    co_return choice;
}

} // namespace deduvere
