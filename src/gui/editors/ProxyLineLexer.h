#pragma once

#include <Qsci/qscilexercustom.h>

namespace pollinet::gui {

// Colours proxy lines so that their parts stand out: the scheme before "://", the numbers
// (address and port) and the punctuation between the fields. Cosmetic only.
class ProxyLineLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    enum Style { Default, Scheme, Number, Punctuation };

    explicit ProxyLineLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    void styleText(int start, int end) override;
};

} // namespace pollinet::gui
