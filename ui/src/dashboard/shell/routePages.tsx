// Which page a route root shows; roots without a built page keep the placeholder.
import { lazy, Suspense, type ComponentType } from 'react';
import type { PageProps } from './drawerRequest';
import { PagePlaceholder } from './PagePlaceholder';

const PAGES: Record<string, ComponentType<PageProps>> = {
  calendar: lazy(() => import('../../calendar/CalendarPage').then((m) => ({ default: m.CalendarPage }))),
  board: lazy(() => import('../../calendar/CalendarPage').then((m) => ({ default: m.BoardPage }))),
};

export function RoutePage(props: PageProps) {
  const Page = PAGES[props.route.split('/')[0] || 'dashboard'];
  if (!Page) return <PagePlaceholder {...props} />;
  return (
    <Suspense fallback={null}>
      <Page {...props} />
    </Suspense>
  );
}
