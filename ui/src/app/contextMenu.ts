/** No browser context menu, except where text is edited. */
export function suppressContextMenu(doc: Document = document): () => void {
  const onMenu = (event: MouseEvent) => {
    const target = event.target as Element | null;
    if (target?.closest?.('input, textarea')) return;
    if (target instanceof HTMLElement && target.isContentEditable) return;
    event.preventDefault();
  };
  doc.addEventListener('contextmenu', onMenu);
  return () => doc.removeEventListener('contextmenu', onMenu);
}
