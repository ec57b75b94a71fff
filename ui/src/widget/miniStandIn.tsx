// Stand-in for the widget root: an empty, transparent widget window. The
// desktop companions issue replaces this file.
export function MiniApp() {
  return <div className="mini-root" />;
}
