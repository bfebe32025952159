// An Xvfb of a test's own, on a display number the server picks, ended by its process id when the test
// is done, or with the test program however that ends; DISPLAY names it while it lives.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class OwnXServer {
 public:
  // Xvfb of width x height (24 bits), with options of its own (-extension NAME...).
  OwnXServer(int width, int height, const std::vector<std::string>& options = {});
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string previousDisplay_;
  bool hadDisplay_ = false;
};
