// Applications the interface knows by name, with their built-in brand marks.

export interface KnownApp {
  id: string;
  name: string;
  pattern: RegExp;
  mark: string;
}

// A white rounded tile with a simple coloured mark, as a data address.
function tile(inner: string): string {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><rect width="64" height="64" rx="14" fill="#fff"/>${inner}</svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

export const KNOWN_APPS: readonly KnownApp[] = [
  {
    id: 'figma',
    name: 'Figma',
    pattern: /^figma(\.exe)?$/i,
    mark: tile('<circle cx="38" cy="32" r="8" fill="#1abcfe"/><path d="M18 44a8 8 0 0 0 16 0v-8h-8a8 8 0 0 0-8 8z" fill="#0acf83"/><path d="M18 32a8 8 0 0 1 8-8h8v16h-8a8 8 0 0 1-8-8z" fill="#a259ff"/><path d="M18 20a8 8 0 0 1 8-8h8v16h-8a8 8 0 0 1-8-8z" fill="#f24e1e"/><path d="M34 12h4a8 8 0 0 1 0 16h-4z" fill="#ff7262"/>'),
  },
  {
    id: 'vscode',
    name: 'Visual Studio Code',
    pattern: /^(visual studio code|code|vs code|vscode)(\.exe)?$/i,
    mark: tile('<path d="M44 12 26 29l-9-7-4 2v16l4 2 9-7 18 17 8-4V16z" fill="#0078d4"/><path d="M44 22 32 32l12 10z" fill="#fff"/>'),
  },
  {
    id: 'chrome',
    name: 'Google Chrome',
    pattern: /^(google chrome|chrome)(\.exe)?$/i,
    mark: tile('<circle cx="32" cy="32" r="20" fill="#db4437"/><path d="M32 32 14.7 42A20 20 0 0 0 42 49.3z" fill="#0f9d58"/><path d="M32 32h20a20 20 0 0 1-10 17.3z" fill="#ffcd40"/><circle cx="32" cy="32" r="9" fill="#fff"/><circle cx="32" cy="32" r="7" fill="#4285f4"/>'),
  },
  {
    id: 'notion',
    name: 'Notion',
    pattern: /^notion(\.exe)?$/i,
    mark: tile('<rect x="16" y="14" width="32" height="36" rx="4" fill="none" stroke="#111" stroke-width="4"/><path d="M25 42V22l14 20V22" fill="none" stroke="#111" stroke-width="4"/>'),
  },
  {
    id: 'slack',
    name: 'Slack',
    pattern: /^slack(\.exe)?$/i,
    mark: tile('<rect x="28" y="12" width="8" height="20" rx="4" fill="#36c5f0"/><rect x="32" y="28" width="20" height="8" rx="4" fill="#2eb67d"/><rect x="28" y="32" width="8" height="20" rx="4" fill="#ecb22e"/><rect x="12" y="28" width="20" height="8" rx="4" fill="#e01e5a"/>'),
  },
];

export function appIdFromName(name: string): string {
  const trimmed = (name ?? '').trim();
  if (!trimmed) return 'unknown';
  const known = KNOWN_APPS.find((app) => app.pattern.test(trimmed));
  if (known) return known.id;
  const slug = trimmed
    .toLowerCase()
    .normalize('NFKD')
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return slug || 'app';
}

export function appDisplayName(id: string, label?: string | null): string {
  const trimmed = (label ?? '').trim();
  if (trimmed) return trimmed;
  return KNOWN_APPS.find((app) => app.id === id)?.name ?? id;
}

export function isKnownAppId(id: string): boolean {
  return KNOWN_APPS.some((app) => app.id === id);
}

export function knownAppMark(id: string): string | undefined {
  return KNOWN_APPS.find((app) => app.id === id)?.mark;
}
