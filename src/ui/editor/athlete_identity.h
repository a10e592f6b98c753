#pragma once

#include "ui/editor/form_fields.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace deduvere {

// The athlete's photo, 218 x 218: a tap picks one; the small button at its corner removes it.
class PhotoBox : public BoundWidget {
    Q_OBJECT

public:
    PhotoBox(AthleteSheet& sheet, std::function<void()> pickPhoto, std::function<void()> removePhoto,
             QWidget* parent = nullptr);
    void refresh() override;
    // Whether the photo's bytes decoded to an image shown in the box.
    bool showsPhoto() const { return !photo_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshRemoveButtonBackground();
    QCoro::Task<void> showDecoded(QByteArray bytes);

    AthleteSheet& sheet_;
    std::function<void()> pickPhoto_;
    QWidget* removeButton_ = nullptr;
    QByteArray shownBytes_;
    QPixmap photo_; // already scaled to cover the box
};

// Section "Anagrafica": personal data beside (from 800 wide) or above the photo, then the sports
// profile and the equipment.
class IdentitySection : public QWidget {
    Q_OBJECT

public:
    IdentitySection(const FormContext& context, std::function<void()> pickPhoto, std::function<void()> removePhoto,
                    QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    int arrangePersonal(int width, bool apply) const;

    QWidget* personal_;
    std::vector<QWidget*> personalFields_;
    PhotoBox* photoBox_;
};

} // namespace deduvere
