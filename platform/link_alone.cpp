// The program each layer of the window system is linked into alone, with the layers below
// it (platform/CMakeLists.txt): it never runs; that it links is the check.
int main() { return 0; }
