// Program entry. Start-up, menus and the game loop grow here; for now the executable
// reports its version so the build and packaging can be checked end to end.
#include <cstdio>

int main(int /*argc*/, char** /*argv*/)
{
	std::printf("Kelvane %s\n", KELVANE_VERSION);
	return 0;
}
