#include <cstdio>

int main() {
  std::puts("webfling");
  return 0;
}
