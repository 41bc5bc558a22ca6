namespace MenuRouter {
bool askBeforeLogout() {
  return true;
}
} // namespace MenuRouter
