/* Times what a player sees of a desktop program on an X server, reading the server's own
 * pixels (XGetImage) and clicking through XTest. Times are CLOCK_MONOTONIC milliseconds.
 *
 *   xprobe start X Y RRGGBB PROGRAM [ARGS...]
 *       Becomes PROGRAM (same process id), while a child waits until the program's
 *       top-level window is mapped and its pixel X, Y has the colour, prints
 *       "WINDOW MAP-MS PICTURE-MS" (both from just before the fork) and ends.
 *   xprobe taps WINDOW N TAP-X TAP-Y CLEAR-X CLEAR-Y EDGE-X EDGE-Y EDGE-W
 *       N times: clicks TAP, measures until every pixel of the strip EDGE-W x 2 at EDGE
 *       is black, prints that time; then clicks CLEAR and waits until the strip is back
 *       as it was (not timed).
 *   xprobe poptap WINDOW INFO-X INFO-Y INFO-W INFO-H FILE
 *       Each line of FILE is "CLICK-X CLICK-Y EDGE-X EDGE-Y EDGE-W", a cell of a group and
 *       the strip (EDGE-W x 2) along its top edge. For each line in turn: clicks the cell
 *       and waits until the strip is black (timed and printed, except for the first line),
 *       clicks it again to pop the group and waits until the rectangle INFO changes (the
 *       score, drawn once the board has settled: the pop's last picture). So every time
 *       printed is a tap made the moment a pop's last picture is on the screen.
 *   xprobe play WINDOW FILE
 *       Clicks each "X Y" line of FILE in turn, waits until the window has not changed for
 *       a second, presses Escape, and waits again. Prints "SETTLE-MS CHANGED", CHANGED
 *       being 1 when Escape changed the picture (a dialog was closed).
 * All coordinates are the window's. Exit status 1 on a time-out or an X error. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static int xError;

static int onError(Display* d, XErrorEvent* error) {
    (void)d;
    xError = error->error_code;
    return 0;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* A short pause between polls: often enough for a millisecond's resolution, rarely enough
 * to leave the server and the program their CPU. */
static void pause_us(long microseconds) {
    struct timespec t = {0, microseconds * 1000};
    nanosleep(&t, NULL);
}

static void fail(const char* what) {
    fprintf(stderr, "xprobe: %s\n", what);
    exit(1);
}

static unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    return (unsigned)(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

static unsigned long rgbOf(Visual* visual, unsigned long pixel) {
    return (channel(pixel, visual->red_mask) << 16) | (channel(pixel, visual->green_mask) << 8) |
           channel(pixel, visual->blue_mask);
}

/* The RGB of one pixel of the window as the server shows it, or -1 when it cannot be read
 * (e.g. not mapped yet). */
static long pixelAt(Window window, Visual* visual, int x, int y) {
    xError = 0;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == NULL || xError != 0) {
        if (image != NULL) XDestroyImage(image);
        return -1;
    }
    long rgb = (long)rgbOf(visual, XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return rgb;
}

/* A rectangle of the window as RGB values; false when it cannot be read. */
static int grab(Window window, Visual* visual, int x, int y, int w, int h, unsigned long* out) {
    xError = 0;
    XImage* image = XGetImage(display, window, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == NULL || xError != 0) {
        if (image != NULL) XDestroyImage(image);
        return 0;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out[j * w + i] = rgbOf(visual, XGetPixel(image, i, j));
    XDestroyImage(image);
    return 1;
}

static Visual* visualOf(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) fail("no such window");
    return attributes.visual;
}

/* Moves the pointer to the window's X, Y and clicks the left button there. */
static void click(Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

static long pidOf(Window window) {
    Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != NULL && count == 1 && format == 32) {
        pid = (long)*(unsigned long*)data;
    }
    if (data != NULL) XFree(data);
    return pid;
}

static int start(int argc, char** argv) {
    if (argc < 6) fail("usage: xprobe start X Y RRGGBB PROGRAM [ARGS...]");
    const int x = atoi(argv[2]);
    const int y = atoi(argv[3]);
    const long want = strtol(argv[4], NULL, 16);
    Window root = DefaultRootWindow(display);
    /* Selected before the program exists, so its map cannot be missed. */
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    /* This process becomes the program, so whoever started us can wait for it and see how
     * it ends; a child watches. */
    const double t0 = now();
    const pid_t pid = getpid();
    const pid_t watcher = fork();
    if (watcher < 0) fail("cannot fork");
    if (watcher > 0) {
        close(ConnectionNumber(display));
        /* Only the watcher reports on our output. */
        dup2(2, 1);
        execvp(argv[5], argv + 5);
        perror("xprobe: exec");
        _exit(127);
    }

    const double deadline = t0 + 20000;
    Window window = 0;
    double mapped = 0;
    while (window == 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
                long owner = pidOf(event.xmap.window);
                if (owner == -1 || owner == (long)pid) {
                    window = event.xmap.window;
                    mapped = now();
                    break;
                }
            }
        }
        if (window != 0) break;
        if (now() > deadline || getppid() != pid) fail("no window was mapped");
        pause_us(200);
    }
    Visual* visual = visualOf(window);
    double pictured = 0;
    for (;;) {
        if (pixelAt(window, visual, x, y) == want) {
            pictured = now();
            break;
        }
        if (now() > deadline || getppid() != pid) fail("the window never showed the colour");
        pause_us(200);
    }
    printf("0x%lx %.3f %.3f\n", (unsigned long)window, mapped - t0, pictured - t0);
    return 0;
}

static int allBlack(const unsigned long* strip, int n) {
    for (int i = 0; i < n; ++i)
        if (strip[i] != 0) return 0;
    return 1;
}

static int taps(int argc, char** argv) {
    if (argc != 11) fail("usage: xprobe taps WINDOW N TAP-X TAP-Y CLEAR-X CLEAR-Y EDGE-X EDGE-Y EDGE-W");
    Window window = (Window)strtoul(argv[2], NULL, 0);
    const int count = atoi(argv[3]);
    const int tapX = atoi(argv[4]), tapY = atoi(argv[5]);
    const int clearX = atoi(argv[6]), clearY = atoi(argv[7]);
    const int edgeX = atoi(argv[8]), edgeY = atoi(argv[9]), edgeW = atoi(argv[10]);
    if (edgeW <= 0 || edgeW > 4096) fail("bad strip width");
    const int n = edgeW * 2;
    Visual* visual = visualOf(window);
    unsigned long* before = calloc((size_t)n, sizeof *before);
    unsigned long* strip = calloc((size_t)n, sizeof *strip);
    if (before == NULL || strip == NULL) fail("out of memory");

    for (int k = 0; k < count; ++k) {
        if (!grab(window, visual, edgeX, edgeY, edgeW, 2, before)) fail("cannot read the strip");
        if (allBlack(before, n)) fail("the strip is black before the tap: nothing to measure");
        const double t0 = now();
        click(window, tapX, tapY);
        for (;;) {
            if (grab(window, visual, edgeX, edgeY, edgeW, 2, strip) && allBlack(strip, n)) break;
            if (now() - t0 > 5000) fail("no outline within 5 s");
            pause_us(100);
        }
        printf("%.3f\n", now() - t0);
        fflush(stdout);

        const double t1 = now();
        click(window, clearX, clearY);
        for (;;) {
            if (grab(window, visual, edgeX, edgeY, edgeW, 2, strip) &&
                memcmp(strip, before, (size_t)n * sizeof *strip) == 0)
                break;
            if (now() - t1 > 5000) fail("the outline did not go within 5 s");
            pause_us(1000);
        }
    }
    free(before);
    free(strip);
    return 0;
}

static void awaitBlack(Window window, Visual* visual, int x, int y, int w, unsigned long* strip, double t0) {
    for (;;) {
        if (grab(window, visual, x, y, w, 2, strip) && allBlack(strip, w * 2)) return;
        if (now() - t0 > 5000) fail("no outline within 5 s");
        pause_us(100);
    }
}

static int poptap(int argc, char** argv) {
    if (argc != 8) fail("usage: xprobe poptap WINDOW INFO-X INFO-Y INFO-W INFO-H FILE");
    Window window = (Window)strtoul(argv[2], NULL, 0);
    const int infoX = atoi(argv[3]), infoY = atoi(argv[4]), infoW = atoi(argv[5]), infoH = atoi(argv[6]);
    if (infoW <= 0 || infoH <= 0 || infoW > 4096 || infoH > 4096) fail("bad info rectangle");
    FILE* file = fopen(argv[7], "r");
    if (file == NULL) fail("cannot open the cell file");
    Visual* visual = visualOf(window);
    const size_t infoSize = (size_t)infoW * (size_t)infoH;
    unsigned long* before = calloc(infoSize, sizeof *before);
    unsigned long* after = calloc(infoSize, sizeof *after);
    unsigned long* strip = calloc(4096 * 2, sizeof *strip);
    if (before == NULL || after == NULL || strip == NULL) fail("out of memory");

    int x, y, edgeX, edgeY, edgeW;
    for (int k = 0; fscanf(file, "%d %d %d %d %d", &x, &y, &edgeX, &edgeY, &edgeW) == 5; ++k) {
        if (edgeW <= 0 || edgeW > 4096) fail("bad strip width");
        const double t0 = now();
        click(window, x, y);
        awaitBlack(window, visual, edgeX, edgeY, edgeW, strip, t0);
        if (k > 0) {
            printf("%.3f\n", now() - t0);
            fflush(stdout);
        }
        if (!grab(window, visual, infoX, infoY, infoW, infoH, before)) fail("cannot read the info line");
        const double t1 = now();
        click(window, x, y);
        for (;;) {
            if (grab(window, visual, infoX, infoY, infoW, infoH, after) &&
                memcmp(after, before, infoSize * sizeof *after) != 0)
                break;
            if (now() - t1 > 10000) fail("the pop did not end within 10 s");
            pause_us(100);
        }
    }
    fclose(file);
    free(before);
    free(after);
    free(strip);
    return 0;
}

/* Waits until the window's picture has not changed for quiet milliseconds; returns the
 * time that took. */
static double settle(Window window, Visual* visual, int w, int h, unsigned long* a, unsigned long* b,
                     double quiet) {
    const double t0 = now();
    double since = now();
    if (!grab(window, visual, 0, 0, w, h, a)) fail("cannot read the window");
    for (;;) {
        pause_us(50000);
        if (!grab(window, visual, 0, 0, w, h, b)) fail("cannot read the window");
        if (memcmp(a, b, (size_t)w * (size_t)h * sizeof *a) != 0) {
            memcpy(a, b, (size_t)w * (size_t)h * sizeof *a);
            since = now();
        } else if (now() - since >= quiet) {
            return now() - t0;
        }
        if (now() - t0 > 120000) fail("the window never came to rest");
    }
}

static int play(int argc, char** argv) {
    if (argc != 4) fail("usage: xprobe play WINDOW FILE");
    Window window = (Window)strtoul(argv[2], NULL, 0);
    FILE* file = fopen(argv[3], "r");
    if (file == NULL) fail("cannot open the click file");
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) fail("no such window");
    const int w = attributes.width, h = attributes.height;
    unsigned long* a = calloc((size_t)w * (size_t)h, sizeof *a);
    unsigned long* b = calloc((size_t)w * (size_t)h, sizeof *b);
    unsigned long* shown = calloc((size_t)w * (size_t)h, sizeof *shown);
    if (a == NULL || b == NULL || shown == NULL) fail("out of memory");

    const double t0 = now();
    int x, y;
    while (fscanf(file, "%d %d", &x, &y) == 2) {
        click(window, x, y);
        /* A person's pace, and never faster than the program takes the clicks in. */
        pause_us(30000);
    }
    fclose(file);
    settle(window, attributes.visual, w, h, a, b, 1000);
    memcpy(shown, a, (size_t)w * (size_t)h * sizeof *a);

    KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XFlush(display);
    settle(window, attributes.visual, w, h, a, b, 1000);
    const int changed = memcmp(shown, a, (size_t)w * (size_t)h * sizeof *a) != 0;
    printf("%.3f %d\n", now() - t0, changed);
    free(a);
    free(b);
    free(shown);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: xprobe start|taps|poptap|play ...");
    display = XOpenDisplay(NULL);
    if (display == NULL) fail("no display");
    XSetErrorHandler(onError);
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) fail("no XTest");
    int status = 1;
    if (strcmp(argv[1], "start") == 0) status = start(argc, argv);
    else if (strcmp(argv[1], "taps") == 0) status = taps(argc, argv);
    else if (strcmp(argv[1], "poptap") == 0) status = poptap(argc, argv);
    else if (strcmp(argv[1], "play") == 0) status = play(argc, argv);
    else fail("unknown command");
    XCloseDisplay(display);
    return status;
}
