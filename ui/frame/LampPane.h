#pragma once
// The connection lamp of the status bar: a 12 x 12 round lamp, dark red while
// the port is open and the SC's carrier detect is off, bright red while it is
// on, and nothing while the port is closed.

#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

// The port's carrier state as the serial port reports it.
enum LampState { kLampCarrierOff = 0, kLampCarrierOn = 1, kLampPortClosed = 2 };

inline constexpr int kLampSize = 12;
// The lamp sits in its pane shrunk by this much on every side.
inline constexpr int kLampInset = 2;

// The lamp picture for a state (any other state draws nothing), on a
// transparent ground so that it takes the status bar's own face colour.
QImage MakeLampImage(int state);

// Where a picture of the given size lands when it is centred in area: the
// area shrunk on each side by half (rounded toward zero) the difference
// between their sizes; the picture is copied to its top-left corner.
QRect CentredRect(const QRect& area, const QSize& picture);
void DrawBitmapCentred(QPainter& painter, const QImage& picture, const QRect& area);

class CLampPane : public QWidget {
    Q_OBJECT
public:
    explicit CLampPane(QWidget* parent = nullptr);

    // Repaints only when the state changes; the tool tip says what the
    // state means, then what each colour means.
    void SetState(int state);
    static QString StateText(int state);
    int GetState() const { return m_state; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = kLampPortClosed;
};
