/*
 * Edits one file of the record set through a column of controls, one for each line of the file's
 * layout. Values travel as a string list matched to the controls by position, so buildBoxes must
 * run before dateiLaden, or there are no controls to fill. The Okay button runs dateiSpeichern,
 * which checks, writes and only then closes. The record set is held by reference and must outlive
 * the dialog.
 */
#include "gui/widgets/LineFileDialog.h"

#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LineFileDialog::LineFileDialog(RecordSet& records, RecordSet::File file, QWidget* parent)
    : DialogFrame(parent, true, true), m_records(records), m_file(file)
{
    Command1 = addFooterButton(QStringLiteral("&Okay"), QStringLiteral("Command1"));
    Command1->setAutoDefault(false); // Enter in a box must not write and close
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);
    Command1->setFixedSize(twips(1575), twips(495));
    // The returned bool is not needed here, since dateiSpeichern closes the dialog itself on
    // success.
    connect(Command1, &QPushButton::clicked, this,
            [this] { guarded([this] { dateiSpeichern(); }, ReportKind::Box, this); });
}

void LineFileDialog::buildBoxes(int labelWidthTwips, const QList<int>& separatorsBefore, const QList<int>& narrow)
{
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    grid->setHorizontalSpacing(twips(120));
    grid->setVerticalSpacing(twips(75));
    grid->setColumnMinimumWidth(0, twips(labelWidthTwips));
    grid->setColumnStretch(1, 1);

    QFont bold = font();
    bold.setBold(true);
    int row = 0;
    // layout() is the file's line layout and hides QWidget::layout(). Lines count from 1 while
    // fields and m_fields count from 0; each pass adds exactly one control, which box() and
    // checkBox() rely on.
    for (int line = 1; line <= layout().lines(); ++line) {
        const LineFile::Field& field = layout().fields.at(line - 1);
        if (separatorsBefore.contains(line)) {
            auto* rule = new QFrame(body());
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            grid->addWidget(rule, row++, 0, 1, 2);
        }
        // A check box carries its own label, so the label column stays empty in this row.
        if (field.flag) {
            auto* check = new QCheckBox(field.label, body());
            check->setObjectName(field.name);
            grid->addWidget(check, row++, 1);
            m_fields << check;
            continue;
        }
        auto* label = new QLabel(field.label, body());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new TextBox(body());
        box->setObjectName(field.name);
        box->setFont(bold);
        label->setBuddy(box->editor());
        if (narrow.contains(line)) {
            box->setFixedWidth(twips(1095));
            grid->addWidget(box, row, 1, Qt::AlignLeft);
        } else {
            grid->addWidget(box, row, 1);
        }
        grid->addWidget(label, row++, 0);
        m_fields << box;
    }
    // The empty row below the last control takes up spare height, so the boxes stay together at
    // the top.
    grid->setRowStretch(row, 1);

    // A TextBox is represented by its inner editor, the widget label buddies point to as well. The
    // chain follows file order and ends at the Okay button.
    QList<QWidget*> chain;
    for (QWidget* w : std::as_const(m_fields))
        chain << (qobject_cast<TextBox*>(w) ? static_cast<TextBox*>(w)->editor() : w);
    chain << Command1;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

TextBox* LineFileDialog::box(int line) const
{
    return line >= 1 && line <= m_fields.size() ? qobject_cast<TextBox*>(m_fields.at(line - 1)) : nullptr;
}

QCheckBox* LineFileDialog::checkBox(int line) const
{
    return line >= 1 && line <= m_fields.size() ? qobject_cast<QCheckBox*>(m_fields.at(line - 1)) : nullptr;
}

// A control of another kind still adds an empty text, so later values keep their line positions.
QStringList LineFileDialog::fieldValues(const QList<QWidget*>& fields)
{
    QStringList values;
    for (QWidget* w : fields) {
        if (auto* b = qobject_cast<TextBox*>(w))
            values << b->Text();
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            values << LineFile::flagText(c->isChecked());
        else
            values << QString();
    }
    return values;
}

// A list shorter than the controls empties the remaining text boxes and clears the remaining check
// boxes; surplus values are ignored. A flag text without a readable value counts as 0, and only 1
// sets the check.
void LineFileDialog::setFieldValues(const QList<QWidget*>& fields, const QStringList& values)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (auto* b = qobject_cast<TextBox*>(fields.at(i)))
            b->setText(values.value(i));
        else if (auto* c = qobject_cast<QCheckBox*>(fields.at(i)))
            c->setChecked(LineFile::flagValue(values.value(i)).value_or(0) == 1);
    }
}

QStringList LineFileDialog::werte() const
{
    return fieldValues(m_fields);
}

void LineFileDialog::setWerte(const QStringList& values)
{
    setFieldValues(m_fields, values);
}

// The boxes are filled before the problem is reported, so what could be read is already in place.
void LineFileDialog::dateiLaden()
{
    setWerte(m_records.values(m_file));
    if (const std::optional<AppError>& problem = m_records.problem(m_file))
        Fehler_anzeigen(*problem, this);
}

// The values are fetched once through the virtual werte(), so what is checked is exactly what is
// written. Exceptions other than AppError pass on to the caller.
bool LineFileDialog::dateiSpeichern()
{
    const QStringList values = werte();
    const QString problem = LineFile::invalidFieldMessage(layout(), values);
    if (!problem.isEmpty()) {
        Dialogs::instance().message(this, Dialogs::Warning, QStringLiteral("Fehler!"), problem, Dialogs::Ok);
        return false;
    }
    try {
        m_records.save(m_file, values);
    } catch (const AppError& e) {
        Fehlerbox_anzeigen(e, this);
        return false;
    }
    // Closing comes last: the early returns above leave the dialog open with its input.
    accept();
    return true;
}
