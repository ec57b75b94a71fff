// File names made from a project name: "Brand refresh" → "brand-refresh", "Résumé" → "resume".
export function fileSlug(name: string): string {
  const slug = String(name ?? '')
    .normalize('NFKD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return slug || 'project';
}

export const exportFileName = (name: string, range: { start: string; end: string }) => `${fileSlug(name)}-${range.start}-${range.end}.csv`;
