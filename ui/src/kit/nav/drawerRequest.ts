// What the shell asks the drawer to show.
export type DrawerKind = 'note' | 'session' | 'projects' | 'apps' | 'notifications' | string;

export interface DrawerRequest {
  kind: DrawerKind;
  value?: unknown;
}

export const NEWLOOK_NAVIGATE = 'newlook:navigate';
export const NEWLOOK_OPEN_SETTINGS = 'newlook:open-settings';
export const NEWLOOK_OPEN_DRAWER = 'newlook:open-drawer';

export const navigateDashboard = (route: string) => window.dispatchEvent(new CustomEvent(NEWLOOK_NAVIGATE, { detail: route }));
export const openDashboardDrawer = (request: DrawerRequest) => window.dispatchEvent(new CustomEvent(NEWLOOK_OPEN_DRAWER, { detail: request }));

export interface PageProps {
  route: string;
  navigate: (route: string, options?: { replace?: boolean }) => void;
  openDrawer: (request: DrawerRequest) => void;
  openSettings: (tab?: string) => void;
  say: (text: string) => void;
}
