/*
 * Builds a bare dialog whose only content is a plain-text memo filling it edge to edge; the dialog
 * is the parent of layout and memo and frees both.
 */
#include "fSimpleReport.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TSimpleReportForm::TSimpleReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SimpleReportForm"));
    setWindowTitle(QStringLiteral("Report"));
    resize(312, 363);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    layout->addWidget(Memo);
}

TSimpleReportForm::~TSimpleReportForm() = default;
