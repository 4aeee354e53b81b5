// Another program's window on a Wayland compositor, for the tests: it opens over the screen,
// takes the keyboard as a program the user turns to does, and asks the compositor for an
// activation token as a launcher or file manager does before it starts a program. It tells on
// its standard output, a line each: "focus" and "left" as it gains and loses the keyboard,
// "token TOKEN" once the compositor has answered. It ends when its standard input closes.
#include "xdg-activation-v1-client.h"
#include "xdg-shell-client.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

// The picture's fixed size in pixels. The toplevel gets no listener, so a size the compositor
// suggests is not taken up.
enum { Width = 1280, Height = 1024 };

// Filled by Global during the first round trip in main. They are file-wide because the listeners
// are registered with NULL as their data and have no other way to reach them.
static struct wl_compositor* Compositor;
static struct wl_shm* Shm;
static struct xdg_wm_base* WmBase;
static struct wl_seat* Seat;
// May stay null: the window then still reports its focus but asks for no token.
static struct xdg_activation_v1* Activation;
static struct wl_surface* Surface;
// Set at the first request, so gaining the keyboard again prints "focus" but asks for no second
// token.
static int TokenAsked;

static void Say(const char* Line)
{
    printf("%s\n", Line);
    // Output to a pipe is buffered in blocks; without the flush a waiting reader would not see the
    // line in time.
    fflush(stdout);
}

static void TokenDone(void* Data, struct xdg_activation_token_v1* Token, const char* Text)
{
    (void)Data;
    printf("token %s\n", Text);
    fflush(stdout);
    // A token object answers once, so it has no further use after this event.
    xdg_activation_token_v1_destroy(Token);
}
static const struct xdg_activation_token_v1_listener TokenListener = {TokenDone};

static void KeyboardKeymap(void* Data, struct wl_keyboard* Keyboard, uint32_t Format, int32_t Fd, uint32_t Size)
{
    (void)Data, (void)Keyboard, (void)Format, (void)Size;
    // The descriptor belongs to the receiver, so each keymap event would leak one if it stayed
    // open.
    close(Fd);
}
static void KeyboardEnter(void* Data, struct wl_keyboard* Keyboard, uint32_t Serial, struct wl_surface* Entered,
                          struct wl_array* Keys)
{
    (void)Data, (void)Keyboard, (void)Entered, (void)Keys;
    Say("focus");
    if (TokenAsked || !Activation)
        return;
    // Asked while this window has the keyboard, with the serial of its gaining it: a token
    // the compositor grants.
    TokenAsked = 1;
    struct xdg_activation_token_v1* Token = xdg_activation_v1_get_activation_token(Activation);
    xdg_activation_token_v1_add_listener(Token, &TokenListener, NULL);
    // The serial and surface must be set before the commit, which sends the request off; the
    // answer arrives later in TokenDone.
    xdg_activation_token_v1_set_serial(Token, Serial, Seat);
    xdg_activation_token_v1_set_surface(Token, Surface);
    xdg_activation_token_v1_commit(Token);
}
static void KeyboardLeave(void* Data, struct wl_keyboard* Keyboard, uint32_t Serial, struct wl_surface* Left)
{
    (void)Data, (void)Keyboard, (void)Serial, (void)Left;
    Say("left");
}
// Nothing to do for keys, but libwayland aborts on an event whose listener entry is null, so the
// table needs a function here.
static void KeyboardKey(void* Data, struct wl_keyboard* Keyboard, uint32_t Serial, uint32_t Time, uint32_t Key,
                        uint32_t State)
{
    (void)Data, (void)Keyboard, (void)Serial, (void)Time, (void)Key, (void)State;
}
static void KeyboardModifiers(void* Data, struct wl_keyboard* Keyboard, uint32_t Serial, uint32_t Depressed,
                              uint32_t Latched, uint32_t Locked, uint32_t Group)
{
    (void)Data, (void)Keyboard, (void)Serial, (void)Depressed, (void)Latched, (void)Locked, (void)Group;
}
static void KeyboardRepeat(void* Data, struct wl_keyboard* Keyboard, int32_t Rate, int32_t Delay)
{
    (void)Data, (void)Keyboard, (void)Rate, (void)Delay;
}
static const struct wl_keyboard_listener KeyboardListener = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                                             KeyboardKey,    KeyboardModifiers, KeyboardRepeat};

static void WmBasePing(void* Data, struct xdg_wm_base* Base, uint32_t Serial)
{
    (void)Data;
    // A client that leaves pings unanswered may be treated as hung.
    xdg_wm_base_pong(Base, Serial);
}
static const struct xdg_wm_base_listener WmBaseListener = {WmBasePing};

// A plain grey picture of the window's size, in shared memory.
static struct wl_buffer* GreyBuffer(void)
{
    // Four bytes a pixel: a row takes 1280 * 4 = 5120 bytes, the picture 5120 * 1024 = 5242880.
    const int Stride = Width * 4, Size = Stride * Height;
    FILE* Memory = tmpfile();
    // The new file is empty; it must have its full length before the mapping is written to, or the
    // access would raise SIGBUS.
    if (!Memory || ftruncate(fileno(Memory), Size) != 0)
        return NULL;
    void* Pixels = mmap(NULL, Size, PROT_READ | PROT_WRITE, MAP_SHARED, fileno(Memory), 0);
    if (Pixels == MAP_FAILED)
        return NULL;
    // Equal bytes give equal red, green and blue, hence grey; the fourth byte is ignored in
    // XRGB8888.
    memset(Pixels, 0x80, Size);
    // The mapping is shared, so the pixels stay in the file after it is unmapped.
    munmap(Pixels, Size);
    struct wl_shm_pool* Pool = wl_shm_create_pool(Shm, fileno(Memory), Size);
    struct wl_buffer* Buffer = wl_shm_pool_create_buffer(Pool, 0, Width, Height, Stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, and libwayland has
    // duplicated the descriptor for sending, so both the pool and the file can go.
    wl_shm_pool_destroy(Pool);
    fclose(Memory);
    return Buffer;
}

static void SurfaceConfigure(void* Data, struct xdg_surface* Shell, uint32_t Serial)
{
    (void)Data;
    // A configure must be acknowledged before the commit that answers it.
    xdg_surface_ack_configure(Shell, Serial);
    // Kept between calls: the first configure makes and attaches the picture, later ones only
    // acknowledge and commit.
    static struct wl_buffer* Buffer;
    if (!Buffer) {
        Buffer = GreyBuffer();
        wl_surface_attach(Surface, Buffer, 0, 0);
    }
    wl_surface_commit(Surface);
}
static const struct xdg_surface_listener SurfaceListener = {SurfaceConfigure};

static void Global(void* Data, struct wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t Version)
{
    (void)Data, (void)Version;
    // Each global is bound at version 1, which keeps later versions' events away from these
    // listeners.
    if (strcmp(Interface, wl_compositor_interface.name) == 0)
        Compositor = wl_registry_bind(Registry, Name, &wl_compositor_interface, 1);
    else if (strcmp(Interface, wl_shm_interface.name) == 0)
        Shm = wl_registry_bind(Registry, Name, &wl_shm_interface, 1);
    else if (strcmp(Interface, xdg_wm_base_interface.name) == 0)
        WmBase = wl_registry_bind(Registry, Name, &xdg_wm_base_interface, 1);
    else if (strcmp(Interface, wl_seat_interface.name) == 0 && !Seat)
        Seat = wl_registry_bind(Registry, Name, &wl_seat_interface, 1);
    else if (strcmp(Interface, xdg_activation_v1_interface.name) == 0)
        Activation = wl_registry_bind(Registry, Name, &xdg_activation_v1_interface, 1);
}
static void GlobalRemove(void* Data, struct wl_registry* Registry, uint32_t Name)
{
    (void)Data, (void)Registry, (void)Name;
}
static const struct wl_registry_listener RegistryListener = {Global, GlobalRemove};

int main(int argc, char* argv[])
{
    struct wl_display* Display = wl_display_connect(NULL);
    if (!Display) {
        fprintf(stderr, "CoveringWindow: no Wayland display\n");
        return 1;
    }
    struct wl_registry* Registry = wl_display_get_registry(Display);
    wl_registry_add_listener(Registry, &RegistryListener, NULL);
    // Waits until the compositor has handled the registry request, so the globals it announced
    // have passed through Global before the check below.
    wl_display_roundtrip(Display);
    if (!Compositor || !Shm || !WmBase || !Seat) {
        fprintf(stderr, "CoveringWindow: the compositor lacks a compositor, shm, xdg-shell or a seat\n");
        return 1;
    }
    if (!Activation)
        Say("no activation");
    xdg_wm_base_add_listener(WmBase, &WmBaseListener, NULL);
    wl_keyboard_add_listener(wl_seat_get_keyboard(Seat), &KeyboardListener, NULL);
    Surface = wl_compositor_create_surface(Compositor);
    struct xdg_surface* Shell = xdg_wm_base_get_xdg_surface(WmBase, Surface);
    xdg_surface_add_listener(Shell, &SurfaceListener, NULL);
    struct xdg_toplevel* Toplevel = xdg_surface_get_toplevel(Shell);
    xdg_toplevel_set_title(Toplevel, argc > 1 ? argv[1] : "Another program");
    xdg_toplevel_set_app_id(Toplevel, "org.tavrelo.CoveringWindow");
    // This first commit carries no buffer on purpose: xdg-shell wants the role set up and a
    // configure received before any picture. SurfaceConfigure attaches it then.
    wl_surface_commit(Surface);

    struct pollfd Watched[2] = {{wl_display_get_fd(Display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        // Preparing to read fails while events are still queued, so these are dispatched first.
        while (wl_display_prepare_read(Display) != 0)
            wl_display_dispatch_pending(Display);
        // Requests made by the listeners sit in a local buffer; sleeping in poll without sending
        // them could leave both sides waiting.
        wl_display_flush(Display);
        if (poll(Watched, 2, -1) < 0) {
            // A prepared read must end in either a read or a cancel, here and below when only
            // standard input woke the loop.
            wl_display_cancel_read(Display);
            break;
        }
        if (Watched[0].revents & POLLIN) {
            if (wl_display_read_events(Display) != 0)
                break;
        } else {
            wl_display_cancel_read(Display);
        }
        // Reading merely queued the events; the listeners run here.
        if (wl_display_dispatch_pending(Display) < 0)
            break;
        // A closed pipe may report POLLHUP without POLLIN. What arrives is thrown away; only end
        // of file or an error ends the loop.
        if (Watched[1].revents & (POLLIN | POLLHUP)) {
            char Buffer[64];
            if (read(STDIN_FILENO, Buffer, sizeof Buffer) <= 0)
                break;
        }
    }
    wl_display_disconnect(Display);
    return 0;
}
